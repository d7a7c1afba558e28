#pragma once
// The program's own BMP reader (the BMP road of File/Open and the BMP frame loader).

#include <string>

#include "picture/state/global_state_fwd.h"
#include "platform/byte_source.h"
#include "platform/codec/codec_status.h"

class CVarnelDoc;

// Reads a BMP file into the work picture: the file's header with its colour table as the
// picture's header block, the rows (8 or 24 bits, bottom-up; 1- and 4-bit files become 8-bit,
// 32-bit files 24-bit), completed by NormalizeLoadedDib. Every header field is checked against
// the file first. A usable result (kOk, or kIncomplete when the file ends early: the missing
// rows are zero) leaves the picture in picWork; any other leaves picWork empty.
platform::Status ReadBmpIntoWork(CGlobalState& g, platform::ByteSource& file);

// The BMP road of the document's open: reads the open file and appends it as the current
// picture. The reader's status: usable when appended (kIncomplete for a cut file, which the
// caller reports); otherwise nothing is appended.
platform::Status ReadBmpFile(CVarnelDoc& doc, const std::string& path, platform::ByteSource& file);

// Tells the operator that a picture was loaded from an incomplete or damaged file.
void ReportIncompletePicture(const std::string& path, const platform::Status& status);

// The file name part of a path (what the picture table shows).
std::string FileTitle(const std::string& path);
