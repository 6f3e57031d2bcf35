#include "pages/configuration_page_handlers.h"

#include "core/main_form.h"
#include "pages/configuration_page.h"

#include <QComboBox>
#include <QPushButton>

ConfigurationPageHandlers::ConfigurationPageHandlers(MainForm& form, ConfigurationPage& page, ProgramContext& program)
    : form(form), page(page), program(program), state(program.state)
{
    connectHandlers();
}

void ConfigurationPageHandlers::connectHandlers()
{
    QObject::connect(page.Profilename, &QComboBox::currentIndexChanged, &page, [this](int index) {
        if (index >= 0)
            Profilename_Click();
    });
    QObject::connect(page.Profilename, &QComboBox::editTextChanged, &page, [this] { Profilename_Change(); });
    QObject::connect(page.cmdConfCreate, &QPushButton::clicked, &page, [this] { cmdConfCreate_Click(); });
    QObject::connect(page.CmdConfActivate, &QPushButton::clicked, &page, [this] { CmdConfActivate_Click(); });
}
