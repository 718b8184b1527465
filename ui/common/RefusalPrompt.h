#pragma once
// How every window answers a refusal: the message in the program's box with
// the refusal's icon, then the focus on the widget of the field it names
// (its text selected where the window or the refusal asks for it).
//
//   } catch (const Refusal &refusal) {
//     ShowRefusal(refusal, {{MemberField::Card, LabeledEdit_KaHao}}, RefusalSelect::Text);
//   }

#include "common/Refusal.h"

#include <initializer_list>

class QWidget;

// The widget that shows a field.
struct RefusalFocus {
  RefusalField field;
  QWidget *widget = nullptr;
};

// Whether the field's text is selected with the focus, so the next scan or
// keystroke replaces it (as well where the refusal asks for it).
enum class RefusalSelect { Focus, Text };

// Shows the message and focuses the widget mapped to the refusal's field;
// nothing is focused when the window maps no widget to it or the widget is
// hidden. A mapping of no field ({} ) is taken for a refusal that names none.
void ShowRefusal(const Refusal &refusal, std::initializer_list<RefusalFocus> fields = {},
                 RefusalSelect select = RefusalSelect::Focus);

// Puts the focus on the field and selects its text (a line or a memo).
void FocusAndSelect(QWidget *field);
