/*
 * Returns one function-local static QPrinter, made on first use, so every caller shares its
 * settings.
 */
#include "app/shared_printer.h"

#include <QPrinter>

QPrinter& SharedPrinter() {
    static QPrinter printer;
    return printer;
}
