/*
 * Tunes the heap, builds the application, passes it the arguments without the program name, then
 * runs the event loop.
 */
#include <QApplication>

#include "app/varnel.h"
#include "platform/heap_tuning.h"

int main(int argc, char** argv) {
    platform::KeepLargeBlocksInHeap();
    QApplication qapp(argc, argv);
    CVarnelApp app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(args)) return 1;
    return QApplication::exec();
}
