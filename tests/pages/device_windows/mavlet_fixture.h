/*
 * Lets tests use the window's load and save code without widgets. The constructor turns a
 * simulator image into a ConfigMavlet, shapes the controls for the layout and fills them, while
 * written() goes the other way from controls to image bytes. saveEnv and fileEnv connect the
 * callbacks to the recording members; those callbacks capture this, so the fixture must outlive
 * each environment it hands out.
 */
#pragma once
// A headless Mavlet window: MAIN loaded from the simulator's image of a layout onto a map of
// every control the window builds, with the savers' refusals recorded.
#include "devsim/models/mavlet_model.h"
#include "pages/device_windows/mavlet_file.h"
#include "pages/device_windows/mavlet_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

inline std::unique_ptr<MapControlAccess> mavletControls() {
    auto c = std::make_unique<MapControlAccess>();
    for (const QString& n : mavlet::controlNames()) c->add(n);
    for (const auto& [name, items] : mavlet::choiceControls()) c->addChoice(name, items);
    return c;
}

// The span borrows the array's memory, so the array must stay alive and unmodified while the span
// is in use.
inline std::span<const std::uint8_t> bytesOf(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())};
}

struct MavletWindowFixture {
    explicit MavletWindowFixture(int layout, bool clockCorrection = false) : layout(layout) {
        std::memset(main.get(), 0, sizeof(ConfigMavlet));
        image = devsim::mavletImage(layout);
        EXPECT_EQ(UploadConfigToStruct(layout, bytesOf(image), *main), MavletImageCheck::Ok) << layout;
        mavlet::applyLayout(layout, clockCorrection, *c);
        load();
    }
    void load() {
        mavlet::WMainSettings(*main, layout, *c);
        mavlet::WInOutSettings(*main, layout, *c);
        mavlet::WSystem(*main, layout, *c);
        mavlet::WPeripheralDevices(*main, layout, *c);
    }
    mavlet::SaveEnv saveEnv() {
        mavlet::SaveEnv e;
        e.layout = layout;
        e.factorySms = QStringLiteral("1234");
        e.refusal.warn = [this](const QString& t) { warnings << t; };
        e.refusal.selectTab = [this](const char* tab) { selected = tab; };
        return e;
    }
    MavletFileEnv fileEnv() {
        MavletFileEnv e;
        e.controls = c.get();
        e.main = main.get();
        // A copy of the number at this moment. When takeVersion changes the fixture's layout, an
        // environment made earlier keeps the old value, so ask for a new one afterwards.
        e.layout = layout;
        e.save = saveEnv();
        e.message = [this](const QString& t, const QString&, MsgIcon) { messages << t; };
        e.takeVersion = [this](const QString& v, int l) {
            version = v;
            layout = l;
            // A negative index means no known layout: it is still recorded, but the controls keep
            // their present shape.
            if (l >= 0) mavlet::applyLayout(l, false, *c);
        };
        return e;
    }
    // The image the savers make of the controls now.
    QByteArray written() {
        // The savers write into a copy, so main keeps what was loaded and written() can be called
        // repeatedly.
        auto copy = std::make_unique<ConfigMavlet>(*main);
        if (!mavlet::saveSections(*copy, saveEnv(), *c)) return {};
        QByteArray out(int(sizeof(ConfigMavlet)), '\0');
        // The buffer has the size of the struct; the returned length cuts it down to the image of
        // this layout.
        const int n = GetFromStructToConfig(layout, *copy, std::span(reinterpret_cast<std::uint8_t*>(out.data()), std::size_t(out.size())));
        return out.left(n);
    }
    int layout;
    QByteArray image;
    std::unique_ptr<ConfigMavlet> main = std::make_unique<ConfigMavlet>();
    std::unique_ptr<MapControlAccess> c = mavletControls();
    QStringList warnings, messages;
    QString selected, version;
};
