#include "Main.h"

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Tintlathe for Berlin 10.1.2 (by Ostrel v2016.12.21)"));
    resize(887, 641);
}
