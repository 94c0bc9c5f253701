#pragma once
// The pictures the start-up wizard draws itself: the alarm panel of the shown model (the Tundel
// has its own), the kind of wireless device being enrolled, and the busy animation, a ring of
// dots whose bright dot follows the frame the guide's timer counts.
#include <QWidget>

namespace wizard {

class WizardPicture final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Panel, Device, Busy };
    // The device pictures, by what the enrolled device's type is.
    enum class Device { Motion, Smoke, Door, Keypad, Expander, Keyfob, Other };

    explicit WizardPicture(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    void setTundel(bool tundel);
    bool tundel() const { return tundel_; }
    void setDevice(Device d);
    Device device() const { return device_; }
    void setFrame(int frame);
    int frame() const { return frame_; }

    // The picture of a wireless device type (the wizard's settings groups); keyfob by its kind.
    static Device deviceOf(int type, bool keyfob);
    static constexpr int kBusyDots = 8;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPanel(class QPainter& p, const QRectF& r) const;
    void paintDevice(class QPainter& p, const QRectF& r) const;
    void paintBusy(class QPainter& p, const QRectF& r) const;

    Kind kind_;
    bool tundel_ = false;
    Device device_ = Device::Other;
    int frame_ = 0;
};

} // namespace wizard
