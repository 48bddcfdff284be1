// The kinds of control that a form can tie to a variable.
#include "gui/dialogs/form.h"

#include "gui/prompts.h"

#include <QtWidgets>

// Builds controls with two links to their variables: a signal connection that writes through
// `store`, and a loader that `add` keeps for `load`. The loaders make the controls emit those same
// signals, which `store` drops while `loading` is set. The links hold references, so the form and
// the variables must live as long as the controls are in use. Controls are made without a parent,
// and the caller has to place them.
template <typename Control>
Control* Form::add(const char* name, Control* control, std::function<void()> loader)
{
    control->setObjectName(name);
    loaders.push_back(std::move(loader));
    return control;
}

template <typename Variable>
void Form::store(const char* name, Variable& variable, const Variable& value)
{
    if (loading)
        return;
    variable = value;
    listener(name);
}

QCheckBox* Form::check_box(const char* name, const char* text, bool& variable)
{
    auto* box = new QCheckBox(text);
    QObject::connect(box, &QCheckBox::toggled, [this, name, &variable](bool on) { store(name, variable, on); });
    return add(name, box, [box, &variable] { box->setChecked(variable); });
}

QComboBox* Form::combo_box(const char* name, const QStringList& items, int& variable)
{
    auto* box = new QComboBox;
    box->addItems(items);
    QObject::connect(box, &QComboBox::currentIndexChanged,
                     [this, name, &variable](int index) { store(name, variable, index); });
    return add(name, box, [box, &variable] { box->setCurrentIndex(variable); });
}

QWidget* Form::radio_buttons(const char* name, const QStringList& texts, int& variable)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    auto* group = new QButtonGroup(row);
    for (const QString& text : texts) {
        auto* button = new QRadioButton(text);
        button->setObjectName(text);
        // The layout's count before the button is added serves as its id: 0, 1, 2 and so on. The
        // stretch would count as well, so it follows the loop.
        group->addButton(button, layout->count());
        layout->addWidget(button);
    }
    layout->addStretch();
    // A new choice reports two buttons, the one going off and the one coming on. Only the second
    // carries the new index.
    QObject::connect(group, &QButtonGroup::idToggled, [this, name, &variable](int index, bool on) {
        if (on)
            store(name, variable, index);
    });
    // The variable must hold the id of one of the buttons by now, as `button` gives null for any
    // other number.
    return add(name, row, [group, &variable] { group->button(variable)->setChecked(true); });
}

QLineEdit* Form::text_edit(const char* name, std::string& variable)
{
    auto* edit = new QLineEdit;
    QObject::connect(edit, &QLineEdit::textChanged,
                     [this, name, &variable](const QString& text) { store(name, variable, to_native(text)); });
    return add(name, edit, [edit, &variable] { edit->setText(from_native(variable)); });
}

QLineEdit* Form::number_edit(const char* name, int& variable, int lowest, int highest)
{
    auto* edit = new QLineEdit;
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance("00000000"));
    // A copy, because a reference into `number_edits` would dangle once the vector grows.
    const NumberEdit number = number_edits.emplace_back(NumberEdit{edit, lowest, highest});
    // On a bad text the variable is given its own value again, and the listener still hears the
    // name.
    QObject::connect(edit, &QLineEdit::textChanged,
                     [this, name, number, &variable] { store(name, variable, number.value().value_or(variable)); });
    return add(name, edit, [edit, &variable] { edit->setText(QString::number(variable)); });
}

// The range applies to an empty text too: with a lowest of 1, its 0 gives no value. Digits that
// overflow an int fail in `toInt`.
std::optional<int> Form::NumberEdit::value() const
{
    const QString text = edit->text().trimmed();
    bool is_number = true;
    const int number = text.isEmpty() ? 0 : text.toInt(&is_number);
    return is_number && number >= lowest && number <= highest ? std::optional(number) : std::nullopt;
}

void Form::load()
{
    // The guard puts the flag back on leaving, even if a loader throws.
    const QScopedValueRollback guard(loading, true);
    for (const auto& loader : loaders)
        loader();
}

bool Form::check_numbers() const
{
    for (const NumberEdit& number : number_edits) {
        // The user cannot correct a disabled edit, so its text is let pass.
        if (number.value() || !number.edit->isEnabled())
            continue;
        prompts.warn(number.edit->window(),
                     QString::asprintf("Please enter an integer between %d and %d.", number.lowest, number.highest));
        number.edit->setFocus();
        number.edit->selectAll();
        return false;
    }
    return true;
}
