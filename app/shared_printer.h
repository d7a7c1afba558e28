#pragma once
// The program's one printer: the page setup, the print and the print preview commands share its
// settings.

class QPrinter;

QPrinter& SharedPrinter();
