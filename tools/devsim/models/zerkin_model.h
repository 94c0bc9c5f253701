#pragma once
// Simulated Zerkin communicators. Whole-image ones ("zerkin-1.0" V1.0.2, "zerkin-1.2" V1.2.1,
// "zerkin-1.3" V1.3.1: the v1, v2 and v3 images) answer the hex dump and "PFW:" writes;
// list ones ("zerkin" V1.5.2, new format: "icfgrn:"/"icfgre:" chunks, and "zerkin-old" V1.4.5,
// old format: "hidic:"/"hidec:") send their parameter list as one escaped blob and take the
// written blob of "icfgws"/"icfgwa:"/"icfgwe" ("DSC_START"/"DSC:"/"writeiapbuf"), which they
// unescape, check and apply with their own code, keeping every blob they received.
#include "devsim/sim_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <cstdint>
#include <utility>

namespace devsim {

class ZerkinModel final : public SimModel {
public:
    enum class Form { Image, OldList, NewList };
    ZerkinModel(QByteArray version, Form form, int imageSize);
    QByteArray versionAnswer() const override { return version_; }
    QByteArray initialImage() const override;
    bool handle(SimDevice& device, const QByteArray& command) override;

    Form form() const { return form_; }
    // The device's items in the order it sends them (id or key, data).
    QList<std::pair<std::uint32_t, QByteArray>> items;
    std::uint32_t tag = 0x5A17C0DE;
    // Every blob a list write delivered, unescaped, and the ids each one carried.
    QList<QByteArray> receivedBlobs;
    QList<QList<std::uint32_t>> writtenIds;
    std::uint32_t lastTagReceived = 0;
    int rawChunkBytes = 16;  // blob bytes per read chunk before escaping

    QByteArray item(std::uint32_t id) const;
    // The blob the device would send now (unescaped).
    QByteArray blob() const;

private:
    void sendList(SimDevice& device);
    bool applyWrite(const QByteArray& escaped);
    QByteArray version_;
    Form form_;
    int imageSize_;
};

// The CRC-32 of zlib, the simulator's own.
std::uint32_t simCrc32(const QByteArray& bytes);

void addZerkinModels(QMap<QByteArray, SimModelFactory>& registry);

} // namespace devsim
