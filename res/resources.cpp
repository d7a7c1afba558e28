/*
 * Loads the report templates compiled in as Qt resources, by number.
 */
#include "res/resources.h"

#include <QFile>

namespace res {

std::string ReportTemplate(int number) {
    const char* path = nullptr;
    switch (number) {
        case 146:
            path = ":/report/tem146_head.html";
            break;
        case 144:
            path = ":/report/tem144_table_head.html";
            break;
        case 145:
            path = ":/report/tem145_tail.html";
            break;
        default:
            return {};
    }
    QFile f(QString::fromLatin1(path));
    // A resource that does not open also gives an empty string.
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // The bytes are copied without text conversion.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace res
