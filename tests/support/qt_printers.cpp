/*
 * Lets GoogleTest print a QString as its text in double quotes.
 */
#include <QString>
#include <ostream>

#include "support/printers.h"

void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
