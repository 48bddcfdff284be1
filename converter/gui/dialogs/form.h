// Controls that are tied to variables. A control writes its variable whenever it changes; `load` goes the other way.
// Each control gets an object name, by which rules and tests find it.
#pragma once

#include <QLineEdit>

#include <functional>

class QCheckBox;
class QComboBox;

class Form {
public:
    // Hears the name of each control that changes, once its variable is up to date. Loading is no change.
    using Listener = std::function<void(const QString& name)>;

    explicit Form(Listener listener) : listener(std::move(listener)) {}

    QCheckBox* check_box(const char* name, const char* text, bool& variable);
    QComboBox* combo_box(const char* name, const QStringList& items, int& variable);
    // A row of buttons, each named after its text.
    QWidget* radio_buttons(const char* name, const QStringList& texts, int& variable);
    QLineEdit* text_edit(const char* name, std::string& variable);
    // Empty means 0. Any other text that is no number in the range leaves the variable alone.
    QLineEdit* number_edit(const char* name, int& variable, int lowest, int highest);

    void load();
    // Complains about the first number edit with a bad text, and moves the focus there.
    bool check_numbers() const;

private:
    struct NumberEdit {
        QLineEdit* edit;
        int lowest, highest;

        std::optional<int> value() const;
    };

    template <typename Control>
    Control* add(const char* name, Control* control, std::function<void()> loader);
    template <typename Variable>
    void store(const char* name, Variable& variable, const Variable& value);

    Listener listener;
    std::vector<std::function<void()>> loaders;
    std::vector<NumberEdit> number_edits;
    bool loading = false;
};
