/*
 * Builds the About box on a grid: the program icon at 48 by 48 pixels in column 0 spanning four
 * rows, the four text lines one per row in column 1, and an OK button at the top of column 2 that
 * closes the dialog through accept.
 */
#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("О программе  Варнел"));
    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/varnel.svg")).pixmap(48, 48));
    grid->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    const QString lines[] = {
        QStringLiteral("Варнел  Version 1.1  "),
        QStringLiteral("Разработчик: команда Варнел"),
        QStringLiteral("Распространение: свободно для лабораторий"),
        QStringLiteral("Связь: varnel@localhost"),
    };
    for (int i = 0; i < 4; ++i) grid->addWidget(new QLabel(lines[i], this), i, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 0, 2, Qt::AlignTop);
}
