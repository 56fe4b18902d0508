#pragma once

#include <cstdint>
#include <memory>

#include "ui/BoxEvent.h"
#include "ui/ControlRecord.h"

class GameBox;
class BoxControl;

// What a control hands its events to: the event as the control received or
// made it, the box it belongs to and the control itself. The box's callbacks
// do the box's work.
using BoxControlCallback = void (*)(uint32_t type, int32_t a, void* b, BoxPoint* point,
                                    GameBox* box, BoxControl* control);

// An element of a box. It is attached to a record that holds its rectangle and
// look, added to its box (which names the box its owner), and called under the
// box's lock. It draws at its owner's position: without an owner, nothing.
class BoxControl {
 public:
  BoxControl();
  virtual ~BoxControl();
  BoxControl(const BoxControl&) = delete;
  BoxControl& operator=(const BoxControl&) = delete;

  // Takes the record and clears its extra words. With assignId the record gets
  // the next id, no state bits and the default style; without, the caller's
  // id, state and style stay. Kinds then set their own state bits. Returns 1.
  virtual int32_t Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                         int32_t assignId);
  virtual ControlRecord* GetRecord() { return record_.get(); }
  virtual void Draw();
  // Non-zero when handled: sets the owner on an attach, then calls the callback; 1.
  virtual int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box);

  // A hidden control is not drawn, but still takes its events.
  void SetHidden(int32_t flag) { hidden_ = flag; }
  int32_t IsHidden() const { return hidden_; }
  // Sets or clears the event bit: without it the box gives the control no
  // point or key events.
  void SetEnabled(int32_t flag);

  uint8_t FocusBit() const { return focusBit_; }
  uint8_t EventBit() const { return eventBit_; }
  bool HasFocusBit() const { return record_ && (record_->state & focusBit_); }
  bool HasEventBit() const { return record_ && (record_->state & eventBit_); }
  GameBox* GetOwner() const { return owner_; }
  BoxControlCallback GetCallback() const { return callback_; }

 protected:
  void CallBack(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box);
  void SetOwner(GameBox* box) { owner_ = box; }
  // The screen position of the record's top-left corner; false without an
  // owner or a record.
  bool ScreenOrigin(int32_t& x, int32_t& y) const;
  // The record's picture at its top-left corner, when it has one.
  void DrawPicture();
  // The caption centred in the record's rectangle.
  void DrawCentredCaption();

  uint8_t focusBit_ = 1;
  uint8_t eventBit_ = 2;

 private:
  BoxControlCallback callback_ = nullptr;
  std::unique_ptr<ControlRecord> record_;
  GameBox* owner_ = nullptr;
  int32_t hidden_ = 0;
};
