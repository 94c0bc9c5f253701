#pragma once
// The Wendar configuration: the read copy with its size check, the write build, the bare-image
// .CFG files, and the pre-write validation shared by the three USB communicators.
#include "core/device_page_record.h"
#include "pages/common/page_host.h"
#include "pages/communicators/wendar_main.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The page's seven section loaders and savers (system settings, system parameters, GSM, SMS,
// GPRS/CSD, inputs/outputs, call settings).
class WendarSections {
public:
    virtual ~WendarSections() = default;
    virtual void loadAll(int layoutIndex) = 0;
    virtual void saveAll(int layoutIndex) = 0;
};

struct WendarContext {
    SharedBuffer& buf;
    CIDMsgObjWendar_MAIN& main;
    PageHost& host;
    WendarSections* sections = nullptr;  // the page's; null headless
};

// The announced size a read of the layout must have (indexes 4, 5, 6, 8..11); empty when the
// layout is copied without a size check.
std::optional<int> wendarExpectedReadSize(int layoutIndex);

// ReceiveArea -> MAIN for the layout, after the size check against the shown record's
// AnnouncedSize; then the section loaders and ValueChangeAuto 3. 0 on success, 1 when the size
// does not match (the box names the expected size).
int wendar_VarOut(WendarContext& ctx, int layoutIndex);

// The section savers, then MAIN -> TransmitArea (10,240 bytes cleared first); the image size,
// 0 for index 7.
int wendar_VarIn(WendarContext& ctx, int layoutIndex);

// The configuration file: save builds the shown record's layout and writes those bytes; load
// takes the first layout (in index order) whose size the file has and whose last four bytes are
// the marker. Dialogs, boxes and the error log as the menu commands show them.
void save_config_wendar(WendarContext& ctx);
void load_config_wendar(WendarContext& ctx);
// The same without dialogs.
bool saveWendarConfigTo(WendarContext& ctx, const QString& path, QString* error);
void loadWendarConfigBytes(WendarContext& ctx, const QByteArray& bytes);
// The layout a bare file of these bytes is, if any.
std::optional<int> wendarFileLayout(const QByteArray& bytes);

// What the validation reads of the shown communicator page.
struct CommunicatorValidationInput {
    int deviceCode = 0;
    int layoutIndex = 0;
    QString passwordCaption = QStringLiteral("SMS Password");
    QString smsPassword;        // Wendar
    QString configPassword;     // Yarlo, Zerkin
    QString account;
    int siaMessageLength = 9;   // the three SIA IP data-message parts together
    std::function<bool()> CheckControls;  // every output-control rule saved (Yarlo, Zerkin)
    bool siaEncryption = false;
    bool siaKeyInHex = false;
    QString siaKey;
};

struct ValidationFailure {
    QStringList tabs;  // the tab to select, outermost first
    QString message;
};

// The first rule the input breaks, or none when the configuration may be written.
std::optional<ValidationFailure> communicatorValidationFailure(const CommunicatorValidationInput& in);
