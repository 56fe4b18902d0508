#pragma once

#include <memory>
#include <string>

#include "boxes/ChatterUI.h"

// The chat box's popup over its ignore set: the names in order, a line to
// type a name to add, and a button that removes the selected name. Escape
// closes it (it has no close button). It stays hidden among the root's
// boxes until the chat box's ignore-list button opens it as the modal box.
class ChatterUI::IgnoreListPopupUI final : public BoxUI {
 public:
  // A row of the name list: keeps the name it shows.
  class UserIgnoreUI final : public StaticTextUI {
   public:
    explicit UserIgnoreUI(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const { return name_; }

   private:
    std::string name_;
  };
  // Removes the selected name.
  class RememberButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class AddButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  explicit IgnoreListPopupUI(ChatterUI* chat);
  ~IgnoreListPopupUI() override;

  // The rows again from the ignore set; the name line emptied.
  void Refresh();
  // A typed name that is new (in any case) goes into the set and the rows
  // are refreshed; an empty or known one changes nothing, the line kept.
  void AddName();
  // Tab does nothing, Enter adds, Escape hides; the rest is typed.
  bool KeyPress(int key, int flag) override;

  ListUI* NameList() const { return nameList_.get(); }
  EditUI* NameLine() const { return nameLine_.get(); }
  ButtonUI* RemoveButton() const { return remove_.get(); }
  ButtonUI* AddButton() const { return add_.get(); }

 private:
  void RemoveSelected();

  ChatterUI* chat_;
  RememberButtonEvent removeEvent_;
  AddButtonEvent addEvent_;
  std::unique_ptr<ButtonUI> remove_;
  std::unique_ptr<ButtonUI> add_;
  std::unique_ptr<EditUI> nameLine_;
  std::unique_ptr<ListUI> nameList_;
};
