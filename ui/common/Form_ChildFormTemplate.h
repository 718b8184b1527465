#pragma once
// Base of the list windows. Each lives maximised in the main window's MDI
// area, one instance per class: opening a list window that is already open
// brings that one back, maximised. A closed list window frees itself, so
// anything that keeps a pointer to one keeps it in a QPointer.

#include <QWidget>

#include <type_traits>
#include <typeinfo>
#include <utility>

class QMdiArea;
class QMdiSubWindow;

class TForm_ChildFormTemplate : public QWidget {
  Q_OBJECT
public:
  explicit TForm_ChildFormTemplate(QWidget *parent = nullptr);

protected:
  bool event(QEvent *event) override;
};

// The open list window of exactly this class, or nullptr.
TForm_ChildFormTemplate *FindChildForm(QMdiArea *area, const std::type_info &type);

// Puts a new list window into the area and shows it maximised.
void AddChildForm(QMdiArea *area, TForm_ChildFormTemplate *form);

// Maximises an open list window and makes it the active one.
void RaiseChildForm(QMdiArea *area, TForm_ChildFormTemplate *form);

// Opens the list window of class T: the open one when there is one, else a
// new one built from args. A subclass of T counts as a different window.
template <class T, class... Args> T *ShowChildForm(QMdiArea *area, Args &&...args) {
  static_assert(std::is_base_of_v<TForm_ChildFormTemplate, T>, "list windows derive from the list base");
  if (auto *open = FindChildForm(area, typeid(T))) {
    RaiseChildForm(area, open);
    return static_cast<T *>(open);
  }
  auto *form = new T(std::forward<Args>(args)...);
  AddChildForm(area, form);
  return form;
}
