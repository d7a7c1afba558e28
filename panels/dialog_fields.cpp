/*
 * Parses a trimmed base-10 field into a 32-bit integer, leaving value untouched on failure.
 */
#include "panels/dialog_fields.h"

bool ParseDialogInt(const QString& text, std::int32_t& value) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}
