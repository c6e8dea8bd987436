#pragma once

#include <QVBoxLayout>

// The vertical box of lists that insert their rows at the top (insertItem, insertWidget).
class InsertAllowVBoxLayout : public QVBoxLayout
{
    Q_OBJECT
public:
    explicit InsertAllowVBoxLayout(QWidget *parent = nullptr) : QVBoxLayout(parent) {}
};
