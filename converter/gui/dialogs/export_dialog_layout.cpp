// The export dialog's controls. The tab order is the order in which they enter their layouts.
#include "gui/dialogs/export_dialog.h"

#include <QtWidgets>

namespace {

// Half the range of an integer, so that an edge plus a length cannot overflow.
constexpr int coordinate_limit = 1'000'000'000;
// Has to agree with the number of lines that ExportChoices::summary joins.
constexpr int summary_lines = 6;
constexpr int palette_entries = 256;

// A control, perhaps with a label before it.
struct Field {
    // Not explicit, so that a bare control can stand in a row beside pairs of label and control.
    Field(QWidget* control) : control(control) {}
    Field(const char* label, QWidget* control) : label(label), control(control) {}

    // Null means that no label is made.
    const char* label = nullptr;
    QWidget* control;
};

// Wanting to grow is not enough: a line edit expands by default, but one with a fixed width, such
// as the colour's, has a maximum and gets no stretch.
bool takes_spare_width(const QWidget& control)
{
    return (control.sizePolicy().expandingDirections() & Qt::Horizontal) && control.maximumWidth() == QWIDGETSIZE_MAX;
}

// Measured in the parent's font, so that the column of labels grows with it.
int label_width(const QWidget& parent)
{
    return parent.fontMetrics().horizontalAdvance("height ");
}

// A group box with rows of fields. The labels that open a row are equally wide, so that their controls line up.
QGroupBox* group(const char* title, std::initializer_list<std::initializer_list<Field>> rows)
{
    auto* box = new QGroupBox(title);
    auto* column = new QVBoxLayout(box);
    for (const auto& fields : rows) {
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        for (const Field& field : fields) {
            // The gap stands between fields, not before the first one.
            if (!row->isEmpty())
                row->addSpacing(6);
            if (field.label) {
                auto* label = new QLabel(field.label);
                label->setBuddy(field.control);
                // Has to be asked before the label is added, since the row would no longer be
                // empty after that.
                label->setMinimumWidth(row->isEmpty() ? label_width(*box) : 0);
                row->addWidget(label);
            }
            row->addWidget(field.control, takes_spare_width(*field.control));
        }
        // Takes up the spare width in rows where no field does, which keeps their controls to the
        // left.
        row->addStretch();
    }
    // Keeps the rows together at the top when the grid makes the box taller than it needs to be.
    column->addStretch();
    return box;
}

// Keeps the order of the names, because the choices store the index of an entry and not its text.
QStringList list_of(std::span<const char* const> names)
{
    return {names.begin(), names.end()};
}

} // namespace

void CExportDlg::create_controls()
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(create_image_group(), 0, 0);
    grid->addWidget(create_map_group(), 1, 0);
    grid->addWidget(create_metatile_group(), 2, 0);
    grid->addWidget(create_palette_group(), 0, 1);
    grid->addWidget(create_file_group(), 1, 1);
    grid->addWidget(create_area_group(), 2, 1);
    grid->addWidget(create_summary_group(), 3, 0, 1, 2);
    grid->addWidget(create_buttons(), 4, 0, 1, 2);
    // Spare width goes to the right column, with the file path, and spare height to the row of the
    // summary.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);
}

QWidget* CExportDlg::create_image_group()
{
    QLineEdit* color = form.text_edit("trans_color", choices.trans_color);
    // Eight characters hold "0x" and six hex digits. The width is measured with two more spaces,
    // as room for the frame.
    color->setMaxLength(8);
    color->setFixedWidth(fontMetrics().horizontalAdvance("0xDDDDDD  "));
    // The depths must stay successive powers of two from 1, because the index is used as an
    // exponent: entry 3 is 8 bpp.
    return group(
        "Graphics",
        {{form.check_box("image", "&Image", choices.image),
          form.combo_box("image_type", list_of(image_type_names), choices.image_type)},
         {{"bpp", form.combo_box("depth", {"1", "2", "4", "8", "16"}, choices.depth_index)},
          {"cprs", form.combo_box("image_compression", list_of(compression_choices), choices.image_compression)},
          {"trans", color}}});
}

QWidget* CExportDlg::create_map_group()
{
    // The index of a layout button is cast to MapLayout, so the buttons keep its order. The tile
    // offset may be negative and takes the whole range of an integer.
    return group(
        "Tile map",
        {{form.check_box("map", "&Map", choices.map),
          form.radio_buttons("layout", {"flat", "sbb", "affine"}, choices.layout)},
         {form.check_box("reduce", "&reduce", choices.reduce), form.check_box("reduce_pal", "pal", choices.reduce_pal),
          form.check_box("reduce_flip", "flip", choices.reduce_flip),
          form.check_box("meta_pal", "meta-tile pal", choices.meta_pal)},
         {{"cprs", form.combo_box("map_compression", list_of(compression_choices), choices.map_compression)},
          {"ofs", form.number_edit("tile_offset", choices.tile_offset, INT_MIN, INT_MAX)}},
         {form.check_box("use_tileset", "e&xt tileset", choices.use_tileset),
          form.text_edit("tileset_path", choices.tileset_path),
          browse_button("browse_tileset", &CExportDlg::browse_for_tileset)}});
}

QWidget* CExportDlg::create_metatile_group()
{
    // The three shapes and four steps are the row and column of object_sizes. A step's label is
    // therefore not a width in tiles: "wide" with "1" is 2x1, and with "8" it is 8x4.
    return group("Meta/&Obj", {{form.radio_buttons("meta_shape", {"sqr", "wide", "tall"}, choices.meta_shape)},
                               {form.radio_buttons("meta_step", {"1", "2", "4", "8"}, choices.meta_step)},
                               {form.check_box("custom_meta", "cstm", choices.custom_meta),
                                {"n&x", form.number_edit("meta_width", choices.meta_width, 0, 256)},
                                {"n&y", form.number_edit("meta_height", choices.meta_height, 0, 256)}}});
}

QWidget* CExportDlg::create_palette_group()
{
    // Each field is limited by itself, so a start of 255 with a count of 256 can be typed;
    // update_summary then cuts the count to 1.
    return group("Palette", {{form.check_box("palette", "&Pal", choices.palette)},
                             {{"start", form.number_edit("pal_start", choices.pal_start, 0, palette_entries - 1)},
                              {"num", form.number_edit("pal_count", choices.pal_count, 0, palette_entries)},
                              {"trans", form.number_edit("pal_trans", choices.pal_trans, 0, palette_entries - 1)}}});
}

QWidget* CExportDlg::create_area_group()
{
    // With both at their limit, left plus width is 2,000,000,000, which still fits below
    // 2,147,483,647.
    auto coordinate = [this](const char* name, int& variable) {
        return form.number_edit(name, variable, -coordinate_limit, coordinate_limit);
    };
    QWidget* source = form.radio_buttons("area", {"custom", "as img", "as sel"}, choices.area);
    // Found by its object name, which is the same as its text. No enable rule names it, so it
    // stays disabled.
    source->findChild<QWidget*>("as sel")->setEnabled(false);
    QGroupBox* box =
        group("Area", {{source},
                       {{"&left", coordinate("left", choices.left)}, {"&width", coordinate("width", choices.width)}},
                       {{"&top", coordinate("top", choices.top)}, {"&height", coordinate("height", choices.height)}}});
    // group() evens out only the labels that open a row. Here "width" and "height" come second and
    // have to line up too.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setMinimumWidth(label_width(*box));
    return box;
}

QWidget* CExportDlg::create_file_group()
{
    // The index becomes the OutputType and picks the extension, so the order must match both.
    const QStringList types{"C (*.c)", "GAS (*.s)", "Binary (*.bin)", "GBFS (*.gbfs)"};
    QLineEdit* name = form.text_edit("name", choices.name);
    name->setMaxLength(256);
    // The unit's index is an exponent as well: u8, u16 and u32 are 1 << 0, 1 << 1 and 1 << 2
    // bytes.
    return group(
        "File ",
        {{form.text_edit("path", choices.path), browse_button("browse_path", &CExportDlg::browse_for_output)},
         {{"type", form.combo_box("output_type", types, choices.output_type)},
          form.radio_buttons("unit", {"u8", "u16", "u32"}, choices.unit_index)},
         {form.check_box("header", "h file", choices.header), form.check_box("append", "&append", choices.append)},
         {form.check_box("use_name", "&name", choices.use_name), name}});
}

QWidget* CExportDlg::create_summary_group()
{
    summary = new QPlainTextEdit;
    summary->setObjectName("summary");
    summary->setReadOnly(true);
    summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Vertically the box ignores its size hint and takes what the grid gives it. The minimum
    // below, eight lines' height, keeps the six lines and the frame in view.
    summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    summary->setMinimumHeight(summary->fontMetrics().lineSpacing() * (summary_lines + 2));
    auto* box = new QGroupBox("Summary");
    (new QVBoxLayout(box))->addWidget(summary);
    return box;
}

QWidget* CExportDlg::create_buttons()
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // This role neither accepts nor rejects, so a click leaves the dialog open.
    QPushButton* validate_button = buttons->addButton("Validate", QDialogButtonBox::ResetRole);
    validate_button->setObjectName("validate");
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    connect(validate_button, &QPushButton::clicked, this, &CExportDlg::validate);
    // accept is virtual, so this connection reaches CExportDlg::accept and runs the export.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    return buttons;
}

QWidget* CExportDlg::browse_button(const char* name, void (CExportDlg::*browse)())
{
    auto* button = new QToolButton;
    button->setText("...");
    // The enable rules find a button by this name.
    button->setObjectName(name);
    connect(button, &QToolButton::clicked, this, browse);
    return button;
}
