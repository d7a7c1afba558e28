#pragma once
// How the test programs print the project's own values in failure messages: statuses by name,
// records by their fields, QString as its text. The build includes this header first in every test
// source, so that a type prints the same way in every test and no test prints raw bytes.

#include <iosfwd>

class QString;
// Defined only in the test programs that link Qt (support/qt_printers.cpp).
void PrintTo(const QString& text, std::ostream* os);

struct FunctionParams;
struct BoxSmoothingChoice;
struct PixelRect;
struct LogSquareCase;
struct LogRandomCase;
void PrintTo(const FunctionParams& p, std::ostream* os);
void PrintTo(const BoxSmoothingChoice& c, std::ostream* os);
void PrintTo(const PixelRect& r, std::ostream* os);
void PrintTo(const LogSquareCase& c, std::ostream* os);
void PrintTo(const LogRandomCase& c, std::ostream* os);

enum class FunctionStatus;
struct FunctionOutcome;
enum class MaskFilterResult;
enum class FindResult;
void PrintTo(FunctionStatus status, std::ostream* os);
void PrintTo(const FunctionOutcome& outcome, std::ostream* os);
void PrintTo(MaskFilterResult result, std::ostream* os);
void PrintTo(FindResult result, std::ostream* os);

namespace platform {
struct Rect;
struct Pen;
struct Brush;
struct Font;
void PrintTo(const Rect& r, std::ostream* os);
void PrintTo(const Pen& pen, std::ostream* os);
void PrintTo(const Brush& brush, std::ostream* os);
void PrintTo(const Font& font, std::ostream* os);

enum class StatusCode;
struct Status;
void PrintTo(StatusCode code, std::ostream* os);
void PrintTo(const Status& status, std::ostream* os);

enum class MsgIcon;
void PrintTo(MsgIcon icon, std::ostream* os);
}  // namespace platform
