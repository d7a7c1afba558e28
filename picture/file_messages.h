#pragma once
// The operator's message when a chosen file cannot be opened or read (the caller adds the path).

inline constexpr const char* kCannotOpenFile = "Не удается открыть файл";
