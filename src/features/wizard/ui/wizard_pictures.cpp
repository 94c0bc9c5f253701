/*
 * Draws the wizard's small illustrations with QPainter, working every shape out from the widget's
 * rectangle instead of loading image files. The constructor fixes the size for the kind, the
 * setters store state and ask for a repaint, and paintEvent later passes a slightly shrunken
 * rectangle to one of three painters, which only read that state. The model flag shows in the
 * panel picture, the device in the device picture and the frame in the ring, so setting one that
 * belongs to another kind changes nothing on screen.
 */
#include "features/wizard/ui/wizard_pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace wizard {

namespace {

const QColor kInk(0x2f, 0x4f, 0x6f);
const QColor kShell(0xf2, 0xf4, 0xf6);
const QColor kAccent(0x3c, 0x9d, 0x5a);
const QColor kTundelShell(0x3a, 0x3f, 0x46);
const QColor kTundelAccent(0xe0, 0x8a, 0x1e);

// There is no default case, so a compiler can warn when a kind is added without a size.
QSize sizeOf(WizardPicture::Kind k) {
    switch (k) {
    case WizardPicture::Kind::Panel: return {150, 190};
    case WizardPicture::Kind::Device: return {96, 96};
    case WizardPicture::Kind::Busy: return {36, 36};
    }
    // Only a value outside the enum gets here; a default QSize is invalid, -1 by -1.
    return {};
}

} // namespace

WizardPicture::WizardPicture(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setFixedSize(sizeOf(kind));
    QSizePolicy keep = sizePolicy();
    keep.setRetainSizeWhenHidden(true);  // a stopped busy ring leaves the layout as it was
    setSizePolicy(keep);
    // Clicks on a picture go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WizardPicture::setTundel(bool tundel) {
    if (tundel_ == tundel) return;
    tundel_ = tundel;
    update();
}

void WizardPicture::setDevice(Device d) {
    if (device_ == d) return;
    device_ = d;
    update();
}

// The count is stored as it comes, however large; paintBusy wraps it to a dot, so it need not be
// reset after a full turn.
void WizardPicture::setFrame(int frame) {
    frame_ = frame;
    update();
}

WizardPicture::Device WizardPicture::deviceOf(int type, bool keyfob) {
    // The keyfob flag outranks the type: (1, true) gives Keyfob, (1, false) gives Motion, and an
    // unlisted type such as 7 gives Other.
    if (keyfob) return Device::Keyfob;
    switch (type) {
    case 1: case 15: case 24: return Device::Motion;
    case 6: case 18: return Device::Smoke;
    case 4: case 5: case 22: return Device::Door;
    case 3: case 21: case 23: return Device::Keypad;
    case 2: case 14: return Device::Expander;
    default: break;
    }
    return Device::Other;
}

void WizardPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-pixel outline is centred on the shape's edge, so the margin keeps its outer half
    // inside the widget. The 150 x 190 panel leaves 146 x 186 to draw in.
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    switch (kind_) {
    case Kind::Panel: paintPanel(p, r); break;
    case Kind::Device: paintDevice(p, r); break;
    case Kind::Busy: paintBusy(p, r); break;
    }
}

// A wall panel: the Quenta light with a keypad and three lamps, the Tundel dark and slimmer with
// a round lens and a light bar.
void WizardPicture::paintPanel(QPainter& p, const QRectF& r) const {
    const QColor shell = tundel_ ? kTundelShell : kShell;
    const QColor accent = tundel_ ? kTundelAccent : kAccent;
    // Taking 15% off each side leaves the Tundel 102.2 wide where the other panel fills all 146.
    const QRectF body = tundel_ ? r.adjusted(r.width() * 0.15, 0, -r.width() * 0.15, 0) : r;
    p.setPen(QPen(kInk, 2));
    p.setBrush(shell);
    p.drawRoundedRect(body, 14, 14);
    if (tundel_) {
        const QPointF c(body.center().x(), body.top() + body.height() * 0.3);
        p.setBrush(QColor(0x1d, 0x20, 0x24));
        p.drawEllipse(c, body.width() * 0.28, body.width() * 0.28);
        p.setBrush(QColor(0x6a, 0x8c, 0xb0));
        p.drawEllipse(c, body.width() * 0.1, body.width() * 0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(body.left() + body.width() * 0.25, body.top() + body.height() * 0.7, body.width() * 0.5, 6), 3, 3);
        // The Tundel has no display, lamps or keys, so nothing below applies to it.
        return;
    }
    // Display, lamps, keys.
    const QRectF display(body.left() + 14, body.top() + 16, body.width() - 28, body.height() * 0.18);
    p.setBrush(QColor(0xcf, 0xe3, 0xd4));
    p.drawRoundedRect(display, 4, 4);
    p.setPen(Qt::NoPen);
    const QColor lamps[] = {accent, QColor(0xe0, 0xb0, 0x20), QColor(0xc0, 0x40, 0x40)};
    // Lamp centres start 12 pixels inside the display and step by 18: 28, 46 and 64 in the
    // 146-wide body.
    for (int i = 0; i < 3; ++i)
        p.setBrush(lamps[i]), p.drawEllipse(QPointF(display.left() + 12 + i * 18, display.bottom() + 14), 5, 5);
    // The keys share what the display, margins and gaps leave over. In the 146 x 186 body they
    // start at 81.48 and come out 34 wide and about 18.6 high, so changing the display's height
    // moves and resizes them all.
    const double top = display.bottom() + 30, key = (body.width() - 28 - 2 * 8) / 3.0, h = (body.bottom() - 14 - top - 3 * 6) / 4.0;
    p.setBrush(kInk.lighter(180));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRoundedRect(QRectF(body.left() + 14 + col * (key + 8), top + row * (h + 6), key, h), 3, 3);
}

void WizardPicture::paintDevice(QPainter& p, const QRectF& r) const {
    p.setPen(QPen(kInk, 2));
    p.setBrush(kShell);
    const QPointF c = r.center();
    const double w = r.width(), h = r.height();
    switch (device_) {
    case Device::Motion: {
        // A corner detector with its lens.
        QPainterPath body;
        body.moveTo(c.x() - w * 0.3, r.top() + h * 0.1);
        body.lineTo(c.x() + w * 0.3, r.top() + h * 0.1);
        body.lineTo(c.x() + w * 0.22, r.bottom() - h * 0.1);
        body.lineTo(c.x() - w * 0.22, r.bottom() - h * 0.1);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(0x90, 0x20, 0x20, 160));
        p.drawEllipse(QPointF(c.x(), c.y() + h * 0.12), w * 0.13, h * 0.1);
        break;
    }
    case Device::Smoke:
        p.drawEllipse(c, w * 0.42, h * 0.42);
        p.drawEllipse(c, w * 0.22, h * 0.22);
        // Eight spokes, 45 degrees apart, run from 0.27 to 0.37 of the size and so stay between
        // the rings at 0.22 and 0.42.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(c.x() + std::cos(a) * w * 0.27, c.y() + std::sin(a) * h * 0.27),
                       QPointF(c.x() + std::cos(a) * w * 0.37, c.y() + std::sin(a) * h * 0.37));
        }
        break;
    case Device::Door:
        // The sensor and its magnet beside it.
        p.drawRoundedRect(QRectF(r.left() + w * 0.12, r.top() + h * 0.1, w * 0.36, h * 0.8), 6, 6);
        p.drawRoundedRect(QRectF(r.left() + w * 0.6, r.top() + h * 0.25, w * 0.22, h * 0.5), 5, 5);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(r.left() + w * 0.3, r.top() + h * 0.22), 4, 4);
        break;
    case Device::Keypad:
        p.drawRoundedRect(r.adjusted(w * 0.12, 0, -w * 0.12, 0), 8, 8);
        p.setBrush(kInk.lighter(180));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRoundedRect(QRectF(r.left() + w * 0.24 + col * w * 0.19, r.top() + h * 0.16 + row * h * 0.19, w * 0.14, h * 0.13), 2, 2);
        break;
    case Device::Expander:
        p.drawRoundedRect(r.adjusted(0, h * 0.2, 0, -h * 0.2), 6, 6);
        p.setBrush(kAccent);
        // The marks span 0.7 to 0.8 of the height, which puts their lower edge on the bottom of
        // the body.
        for (int i = 0; i < 4; ++i) p.drawRect(QRectF(r.left() + w * 0.1 + i * w * 0.22, r.bottom() - h * 0.3, w * 0.12, h * 0.1));
        break;
    case Device::Keyfob:
        p.drawRoundedRect(QRectF(c.x() - w * 0.2, r.top() + h * 0.05, w * 0.4, h * 0.9), w * 0.2, w * 0.2);
        p.setBrush(kInk.lighter(180));
        for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(c.x(), r.top() + h * (0.25 + i * 0.17)), w * 0.08, w * 0.08);
        break;
    case Device::Other:
        p.drawRoundedRect(r.adjusted(w * 0.15, h * 0.15, -w * 0.15, -h * 0.15), 8, 8);
        // Qt counts arc angles in sixteenths of a degree, so both arcs run from 30 to 150 degrees,
        // centred over the top like waves.
        p.drawArc(QRectF(c.x() - w * 0.15, c.y() - h * 0.15, w * 0.3, h * 0.3), 30 * 16, 120 * 16);
        p.drawArc(QRectF(c.x() - w * 0.25, c.y() - h * 0.25, w * 0.5, h * 0.5), 30 * 16, 120 * 16);
        break;
    }
}

// Eight dots on a ring; the frame's dot is the brightest and the two before it fade out.
void WizardPicture::paintBusy(QPainter& p, const QRectF& r) const {
    p.setPen(Qt::NoPen);
    const QPointF c = r.center();
    // The 4 pixels leave room for the dots' own radius of 3.2: in the 32-pixel square the ring's
    // radius is 12 and the dots reach 15.2 of 16.
    const double radius = std::min(r.width(), r.height()) / 2 - 4;
    // The second modulo keeps a negative frame in range, since % keeps the sign in C++: -1 gives
    // -1, then 7.
    const int lit = ((frame_ % kBusyDots) + kBusyDots) % kBusyDots;
    for (int i = 0; i < kBusyDots; ++i) {
        // Counts how many steps dot i trails the lit one, wrapping past zero. With dot 0 lit, dot
        // 7 is 1 behind and dot 6 is 2 behind.
        const int behind = (lit - i + kBusyDots) % kBusyDots;
        QColor col = kInk;
        col.setAlphaF(behind == 0 ? 1.0 : behind == 1 ? 0.6 : behind == 2 ? 0.35 : 0.15);
        p.setBrush(col);
        // Taking off a quarter turn puts dot 0 at the top; y grows downwards, so rising frames run
        // clockwise.
        const double a = i * 2 * M_PI / kBusyDots - M_PI / 2;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * radius, c.y() + std::sin(a) * radius), 3.2, 3.2);
    }
}

} // namespace wizard
