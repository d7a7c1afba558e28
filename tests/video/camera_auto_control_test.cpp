// Switching a picture control between automatic and manual in "Свойство камеры", on the synthetic
// camera, whose brightness has an automatic mode: the box shows the mode, switching it on gives
// the picture back to the camera, moving the slider takes it over again, and switching it off
// restores the last manual value.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSlider>

#include "camera_rig.h"
#include "video/camera_property.h"

namespace {

const QString k320Raw = QStringLiteral("320 x 240 x 16 bit YUY2 30 fps");

// The green level of the black bar in the middle strip of the test pattern, from the top.
int BarLevel(const CPicture0& pic) {
    const int x = 320 * 3 / 14, y = 240 * 17 / 24;
    return pic.pBits[(pic.nHeight - 1 - y) * pic.Stride(24) + static_cast<std::size_t>(x) * 3 + 1];
}

// Grabs until the bar's level satisfies the test (frames already in flight carry the old level).
bool BarBecomes(CameraRig& rig, const std::function<bool(int)>& test) {
    return WaitFor(
        [&] { return rig.W().GrabFrame(rig.G()) == 1 && test(BarLevel(rig.G().picWork)); }, 3000);
}

TEST(CameraAutoControl, TheBoxSwitchesBetweenCameraAndSlider) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    ASSERT_EQ(w.GrabFrame(rig.G()), 1);
    const int dark = BarLevel(rig.G().picWork);
    w.OnProperties();
    CCameraProperty* dlg = w.PropertyDialog();
    ASSERT_NE(dlg, nullptr);
    QSlider* brightness = dlg->Slider(1011);
    QCheckBox* automatic = dlg->AutoBox(1011);
    ASSERT_NE(automatic, nullptr);
    // Only a control with an automatic mode shows the box; it starts manual.
    EXPECT_TRUE(automatic->isVisibleTo(dlg));
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_FALSE(dlg->AutoBox(1012)->isVisibleTo(dlg));

    brightness->setValue(50);
    ASSERT_TRUE(BarBecomes(rig, [&](int v) { return v > dark + 60; })) << dark;

    // Automatic: the camera's own brightness, whatever the slider says.
    automatic->click();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_TRUE(BarBecomes(rig, [&](int v) { return std::abs(v - dark) <= 10; }));
    // Shown again, the dialog reads the mode and the camera's value.
    w.ToggleCameraProperty();
    w.ToggleCameraProperty();
    ASSERT_TRUE(dlg->isVisible());
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(brightness->value(), 0);

    // Moving the slider takes the control back: the box clears and the value applies.
    brightness->setValue(40);
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_EQ(brightness->value(), 40);
    EXPECT_TRUE(BarBecomes(rig, [&](int v) { return v > dark + 45; }));

    // On and off again: the last manual value comes back.
    automatic->click();
    EXPECT_TRUE(BarBecomes(rig, [&](int v) { return std::abs(v - dark) <= 10; }));
    automatic->click();
    EXPECT_FALSE(automatic->isChecked());
    EXPECT_TRUE(BarBecomes(rig, [&](int v) { return v > dark + 45; }));
}

}  // namespace
