#pragma once
// Connects the view and the document to the drawing and building routines of the picture
// library, once at start-up.

class CVarnelDoc;

void InstallViewEngine();
void InstallFigureBuilders(CVarnelDoc& doc);
