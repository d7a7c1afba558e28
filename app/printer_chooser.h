#pragma once
// Chooses the printer for a print. Every view asks Real(), the print dialog; a test hands the
// view a chooser that sets up a file printer.

class QPrinter;
class QWidget;

class PrinterChooser {
  public:
    virtual ~PrinterChooser() = default;
    static PrinterChooser& Real();
    // False when the operator cancels.
    virtual bool Choose(QPrinter& printer, QWidget* parent);
};
