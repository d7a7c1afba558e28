#pragma once
// CPage1: the side panel's page of the processing functions (template 131).

#include <QWidget>

class CPage1 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 131;
    explicit CPage1(QWidget* parent = nullptr);
};
