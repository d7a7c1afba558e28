#pragma once
// CPage3b: the image-functions window's page of the object statistics and the report
// (template 1201).

#include <QWidget>

class CPage3b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1201;
    explicit CPage3b(QWidget* parent = nullptr);
};
