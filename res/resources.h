#pragma once
// Access to the resources compiled into the program.

#include <string>

namespace res {

// The bytes of a report template ("TEM" 146 page head, 144 table head, 145 page tail), or an
// empty string for another number.
std::string ReportTemplate(int number);

}  // namespace res
