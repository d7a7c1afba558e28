#pragma once
// CPage2: the side panel's page of the file list and image sequences (template 132).

#include <QWidget>

class CPage2 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 132;
    explicit CPage2(QWidget* parent = nullptr);
};
