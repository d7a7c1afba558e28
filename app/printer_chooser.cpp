/*
 * Real() returns one shared chooser that runs a modal print dialog; accepting it counts as
 * choosing a printer.
 */
#include "app/printer_chooser.h"

#include <QPrintDialog>
#include <QPrinter>

PrinterChooser& PrinterChooser::Real() {
    static PrinterChooser chooser;
    return chooser;
}

bool PrinterChooser::Choose(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
