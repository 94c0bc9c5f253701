#pragma once
// Simulated Korvin GSM devices: "korvin" (2.0.3, layout 1, 540 bytes) and "korvin-1.0" (1.0.4,
// layout 0, 460 bytes). Besides the dump and the "PFW:" write (kept only when its CRC, complement
// and marker are right) it answers the configuration password, the live status ("IN_OUT:",
// "DIAG:"), the temperature sensor ("temp_s[0]:"), its replacement ("replacetemp:0" answered
// "replacetemp:ok", an error or not at all; "replacetemp:255" cancels, unanswered), the clock,
// the output and the reset.
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>

namespace devsim {

class KorvinModel final : public SimModel {
public:
    KorvinModel(QByteArray version, int layoutIndex);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    int layoutIndex() const { return layout_; }
    int imageSize() const { return layout_ == 0 ? 460 : 540; }

    // State a test may change.
    QByteArray inOut = "IN_OUT:12500,0,0,2,3,1";     // answer to "IN_OUTStatus"
    QByteArray diag = "DIAG:12600,4100,23,0,1,2,0,0,15"; // sent after each status answer
    int temperatureTenths = 235;                     // "temp_s[0]:"; -850 means no reading
    int rejectedWrites = 0;                          // writes refused for their size, CRC or marker
    QByteArray lastClock;                            // the last "setclock-" text
    bool outputOn = false;
    int resets = 0;
    enum class Replace { Ok, Error, Silent };
    Replace replace = Replace::Ok;
    QList<QByteArray> replaceArgs;                   // the "replacetemp:" arguments, in order

private:
    QByteArray version_;
    int layout_;
};

// A Korvin image of the layout (0: 460 bytes, 1: 540 bytes) with settings in every section and a
// matching trailer.
QByteArray korvinImage(int layoutIndex);
// Writes the CRC-16/ARC of [0, size - 8), its complement and the marker into the image.
void writeKorvinTrailer(QByteArray& image);
// Whether the image has the layout's size and a right CRC, complement and marker.
bool korvinImagePasses(const QByteArray& image, int layoutIndex);

void addKorvinModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
