// The Ubrel's serial read of its 1,124-byte image on the UI thread: the command, the answer of
// 2,258 bytes taken one byte at a time through WaitData's ring, the check, the decoding and the
// sections on headless controls. The line answers at once (the wire's own time is the device's,
// not the UI thread's): what is measured is the UI thread's share of one read.
#include "../../tests/pages/alarm_panels/fake_page_host.h"
#include "core/dataset/dataset_schema.h"
#include "core/helpers/control_access.h"
#include "devsim/models/ubrel_model.h"
#include "link/usb/legacy/serial_port.h"
#include "pages/communicators/ubrel_link.h"
#include "pages/communicators/ubrel_sections.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class InstantLine final : public legacy::SerialLine {
public:
    explicit InstantLine(devsim::SimDevice& d) : device_(d) {}
    bool open(const legacy::SerialSettings&, QString&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    QByteArray read(int max) override {
        while (auto a = device_.takeAnswer(0)) pending_ += *a;
        const QByteArray b = pending_.left(max);
        pending_.remove(0, b.size());
        return b;
    }
    bool write(const QByteArray& bytes) override {
        device_.receive(bytes);
        return true;
    }

private:
    devsim::SimDevice& device_;
    QByteArray pending_;
    bool open_ = false;
};

class HeadlessView final : public UbrelView {
public:
    HeadlessView(CIDMsgObj& image, DataSet& tables) : image_(image), tables_(tables) {
        for (int i = 1; i <= 8; ++i) controls_.add(QStringLiteral("tbCommTiming%1").arg(i));
        for (int i = 1; i <= 5; ++i) controls_.add(QStringLiteral("tbCommSmsRecipient%1").arg(i));
    }
    void setPageEnabled(bool) override {}
    void loadSections() override {
        ubrel::SecUbrel_MessagingSettings(image_, controls_, &tables_);
        ubrel::SecUbrel_System(image_, controls_);
    }
    void saveSections() override {}
    void showConnection(const QString&, const QString&) override {}
    void setConnectEnabled(bool) override {}
    void refreshIndications() override {}
    void setSelectDeviceMenuEnabled(bool) override {}
    void clearDeviceTime() override {}

private:
    CIDMsgObj& image_;
    DataSet& tables_;
    MapControlAccess controls_;
};

void BM_UbrelSerialRead1124(benchmark::State& state) {
    FakeClock clock;
    usb::FakeTimerHub hub(clock);
    legacy::SerialSettings settings;
    devsim::SimDevice device(std::make_unique<devsim::UbrelSimModel>());
    legacy::SerialPort port(std::make_unique<InstantLine>(device), hub, settings);
    port.com_port();
    auto buf = std::make_unique<SharedBuffer>();
    CIDMsgObj image{};
    FakePageHost host;
    std::unique_ptr<DataSet> tables = buildNewDataSet();
    HeadlessView view(image, *tables);
    UbrelLink link(*buf, image, port, host, view);
    for (auto _ : state) {
        buf->records[kUsbRecord].PageState = 0;
        link.ubrel_com_data();
        if (buf->records[kUsbRecord].PageState != int(PageStateCode::ReadOk)) state.SkipWithError("read failed");
        device.clearReceived();
    }
    state.SetBytesProcessed(state.iterations() * 2258);
}
BENCHMARK(BM_UbrelSerialRead1124)->Unit(benchmark::kMicrosecond);

} // namespace
