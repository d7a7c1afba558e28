// Printing: the current picture drawn on the printer at the print scale, at its view position,
// through the print dialog, directly, or in the print preview.
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/printer_chooser.h"
#include "app/shared_printer.h"
#include "app/varnelview.h"
#include "picture/draw/draw_picture.h"
#include "picture/global_state.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/qt/device_context.h"
#include "platform/ui_services.h"

void CVarnelView::RegisterPrintCommands() {
    using platform::Route;
    router_.Register(Route::View, platform::kCmdFilePrint, [this] { OnFilePrint(); });
    router_.Register(Route::View, platform::kCmdFilePrintDirect,
                     [this] { PrintTo(SharedPrinter()); });
    router_.Register(Route::View, platform::kCmdFilePrintPreview, [this] { OnFilePrintPreview(); });
}

void CVarnelView::OnPrint(platform::DeviceContext& dc) {
    // The picture the operator works on is the one printed.
    const CPicture0* pic = CurrentPicture();
    if (!pic) return;
    DrawPictureScaled(dc, *pic, g_.params.fPrintScale);
}

bool CVarnelView::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    platform::DeviceContext dc(painter);
    OnPrint(dc);
    return painter.end();
}

void CVarnelView::OnFilePrint() {
    QPrinter& printer = SharedPrinter();
    if (!printerChooser_->Choose(printer, window())) return;
    if (!PrintTo(printer)) platform::Warn(platform::msg::kCannotStartPrinting);
}

void CVarnelView::OnFilePrintPreview() {
    QPrintPreviewDialog preview(&SharedPrinter(), window());
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintTo(*printer); });
    preview.exec();
}
