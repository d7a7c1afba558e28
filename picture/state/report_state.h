#pragma once
// The report: its path, title, templates and pictures. A part of the state block
// (picture/global_state.h). The templates hold CP1251 bytes; c_str() is the zero-terminated copy.

#include <cstdint>
#include <string>

#include "picture/state/engine_handle.h"

struct ReportState {
    char szReportPath[256] = {};
    char szReportTitle[256] = {};
    std::string pszHtmlHead;
    std::string pszHtmlTableHead;
    std::string pszHtmlTail;
    char szReportImage1[256] = {};
    char szReportImage2[256] = {};
    std::int32_t nReportImageWidth = 0, nReportImageHeight = 0;
    EngineHandle hReportBitmap;
};
