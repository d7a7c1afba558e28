#pragma once
// The About box: program icon, product line, maker, distributor and contact lines, OK.

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
