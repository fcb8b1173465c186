// The main window's two global hot keys: which combination each one has
// (the settings key's value, the default when missing), whether it could be
// registered, and changing it from the menu.
#pragma once

#include <windows.h>

#include <array>

#include "tray/HotKeyChoices.h"

namespace tesselin {

class HotKeys {
 public:
  HotKeys() = default;
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;

  // Reads both combinations and registers them on `window`.
  void RegisterAll(HWND window);
  // Frees both.
  void UnregisterAll();

  // Gives hot key `id` the combination `combo` (off frees it): the old one
  // is freed, the new one registered and stored. Returns whether the
  // setting was saved; it is in effect for this run either way.
  bool Choose(int id, HotKeyCombo combo);

  HotKeyCombo Combo(int id) const;
  // Whether the combination of `id` is registered by this program.
  bool Registered(int id) const;

  // Whether another program holds `combo` now (tried with a spare id).
  bool HeldElsewhere(HotKeyCombo combo) const;

 private:
  struct Slot {
    HotKeyCombo combo;
    bool registered = false;
  };
  const Slot* SlotOf(int id) const;
  bool RegisterSlot(int id, Slot& slot);

  HWND window_ = nullptr;
  std::array<Slot, 2> slots_{};
};

// The stored combination of an offer, its default when the value is missing
// or unusable.
HotKeyCombo ReadHotKeySetting(const HotKeyOffer& offer);

}  // namespace tesselin
