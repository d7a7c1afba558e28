// "Свойства  потока" on the synthetic camera while it runs: the format chosen there takes effect
// at once (the next frames have its size and the camera keeps running), cancelling changes
// nothing, and a recording in progress keeps its format.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QListWidget>

#include "camera_rig.h"

namespace {

const QString k320Raw = QStringLiteral("320 x 240 x 16 bit YUY2 30 fps");
const QString k640Jpeg = QStringLiteral("640 x 480 x 24 bit MJPG 30 fps");

QDialog* StreamDialog(CVideo& w) {
    return w.findChild<QDialog*>(QStringLiteral("streamProperties"));
}

QListWidget* FormatList(CVideo& w) {
    QDialog* d = StreamDialog(w);
    return d ? d->findChild<QListWidget*>(QStringLiteral("formats")) : nullptr;
}

int RowOf(QListWidget* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text) return i;
    return -1;
}

// Grabs until a frame of the size comes in.
bool GrabOfSize(CameraRig& rig, int width, int height) {
    return WaitFor(
        [&] {
            return rig.W().GrabFrame(rig.G()) == 1 && rig.G().picWork.nWidth == width &&
                   rig.G().picWork.nHeight == height;
        },
        5000);
}

TEST(CameraStreamFormat, ChosenWhileRunningTakesEffectAndCancelKeepsIt) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    ASSERT_TRUE(GrabOfSize(rig, 320, 240));

    w.OnStreamProperties();
    QDialog* dialog = StreamDialog(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Свойства  потока"));
    QListWidget* list = FormatList(w);
    ASSERT_NE(list, nullptr);
    const QComboBox* combo = w.Combo(CVideo::kCtlFormats);
    ASSERT_EQ(list->count(), combo->count());
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->text(), combo->itemText(i));
    EXPECT_EQ(list->currentRow(), RowOf(list, k320Raw));  // the format in use is marked

    // Cancel: nothing changes.
    list->setCurrentRow(RowOf(list, k640Jpeg));
    dialog->reject();
    EXPECT_EQ(combo->currentText(), k320Raw);
    ASSERT_TRUE(GrabOfSize(rig, 320, 240));

    // OK: the camera is connected again in the new format and keeps running.
    w.OnStreamProperties();
    EXPECT_EQ(list->currentRow(), RowOf(list, k320Raw));
    list->setCurrentRow(RowOf(list, k640Jpeg));
    dialog->accept();
    EXPECT_EQ(combo->currentText(), k640Jpeg);
    EXPECT_TRUE(w.Graph().Connected());
    EXPECT_TRUE(w.Graph().Running());
    EXPECT_EQ(rig.G().bCameraRunning, 1);
    EXPECT_EQ(w.Graph().Format().width, 640);
    EXPECT_TRUE(GrabOfSize(rig, 640, 480));

    // The next opening marks the new format.
    w.OnStreamProperties();
    EXPECT_EQ(list->currentRow(), RowOf(list, k640Jpeg));
    dialog->reject();
}

TEST(CameraStreamFormat, ARecordingKeepsItsFormat) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    w.OnStreamProperties();
    QDialog* dialog = StreamDialog(w);
    ASSERT_NE(dialog, nullptr);
    w.OnStartRecording();
    ASSERT_NE(w.Recording().state(), camera::CameraRecording::State::Idle);
    QListWidget* list = FormatList(w);
    list->setCurrentRow(RowOf(list, k640Jpeg));
    dialog->accept();
    EXPECT_EQ(w.Combo(CVideo::kCtlFormats)->currentText(), k320Raw);
    EXPECT_EQ(w.Graph().Format().width, 320);
    // Nor does the dialog open while recording.
    w.OnStreamProperties();
    EXPECT_FALSE(dialog->isVisible());
    w.OnStopRecording();
    EXPECT_TRUE(rig.WaitRecordingIdle(10000));
}

}  // namespace
