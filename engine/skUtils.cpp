#include "engine/skUtils.h"

#include "archive/gPack.h"
#include "archive/uUtils.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget> g_mainForm;

} // namespace

void SetMainForm(QWidget* form) {
    g_mainForm = form;
}

QWidget* MainForm() {
    return g_mainForm ? g_mainForm.data() : QApplication::activeWindow();
}

void StartMainForm(TSkForm& form, std::unique_ptr<TSkStract>& engine,
                   TSkStract::TActionEvent onAction,
                   TSkStract::TUnknownObjectEvent onUnknownObject) {
    QDir::setCurrent(GetProgramFolder());
    OpenPack(QStringLiteral("interface.dat"));
    SetMainForm(&form);
    engine = std::make_unique<TSkStract>(&form, QStringLiteral("struct_main.txt"));
    engine->OnAction = std::move(onAction);
    engine->OnUnknownObject = std::move(onUnknownObject);
    engine->BuildForm();
    engine->ActivateForm();
}
