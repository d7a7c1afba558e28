#pragma once
// Opens a picture file into the document: the one road of File/Open, the recent-file list and
// the command line. The application is handed its opener at start-up; the program's is Real(),
// the document's loaders, and a test may hand another.

#include <string>

#include "platform/status.h"

class CVarnelDoc;

class PictureOpener {
  public:
    virtual ~PictureOpener() = default;
    static PictureOpener& Real();
    // A failure says why (the operator's text) and adds nothing to the document.
    virtual platform::Status Open(CVarnelDoc& doc, const std::string& path);
};
