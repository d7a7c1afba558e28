#pragma once
// CPage4: the side panel's page of the figures and print parameters (template 1200).

#include <QWidget>

class CPage4 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1200;
    explicit CPage4(QWidget* parent = nullptr);
};
