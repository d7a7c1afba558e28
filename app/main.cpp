#include <QApplication>

#include "app/varnel.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    CVarnelApp app;
    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(args)) return 1;
    return QApplication::exec();
}
