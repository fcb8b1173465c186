#include "tray/win/HotKeys.h"

#include "common/win/Settings.h"
#include "tray/win/TrayMessages.h"
#include "tray/win/UiThread.h"

namespace tesselin {

namespace {

// Only used for a moment, to ask whether a combination is free.
constexpr int kProbeHotKeyId = 0xBF00;

const HotKeyOffer* OfferOf(int id) {
  for (const HotKeyOffer& offer : HotKeyOffers()) {
    if (offer.id == id) return &offer;
  }
  return nullptr;
}

size_t IndexOf(int id) { return id == HOTKEY_SWITCH_LANGUAGE ? 1 : 0; }

}  // namespace

HotKeyCombo ReadHotKeySetting(const HotKeyOffer& offer) {
  constexpr DWORD kMissing = 0xFFFFFFFF;
  const DWORD stored = ReadDwordSetting(offer.valueName, kMissing);
  HotKeyCombo combo;
  if (stored == kMissing || !HotKeyFromStored(stored, combo)) return offer.Default();
  return combo;
}

bool HotKeys::RegisterSlot(int id, Slot& slot) {
  slot.registered =
      !slot.combo.Off() && RegisterHotKey(window_, id, slot.combo.modifiers | MOD_NOREPEAT, slot.combo.key) != FALSE;
  return slot.registered;
}

void HotKeys::RegisterAll(HWND window) {
  TESSELIN_ASSERT_UI_THREAD();
  window_ = window;
  for (const HotKeyOffer& offer : HotKeyOffers()) {
    Slot& slot = slots_[IndexOf(offer.id)];
    slot.combo = ReadHotKeySetting(offer);
    RegisterSlot(offer.id, slot);
  }
}

void HotKeys::UnregisterAll() {
  for (const HotKeyOffer& offer : HotKeyOffers()) {
    UnregisterHotKey(window_, offer.id);
    slots_[IndexOf(offer.id)].registered = false;
  }
}

bool HotKeys::Choose(int id, HotKeyCombo combo) {
  TESSELIN_ASSERT_UI_THREAD();
  const HotKeyOffer* offer = OfferOf(id);
  if (offer == nullptr) return true;
  Slot& slot = slots_[IndexOf(id)];
  if (slot.registered) UnregisterHotKey(window_, id);
  slot.combo = combo;
  RegisterSlot(id, slot);
  return WriteDwordSetting(offer->valueName, StoredHotKey(combo));
}

const HotKeys::Slot* HotKeys::SlotOf(int id) const { return OfferOf(id) ? &slots_[IndexOf(id)] : nullptr; }

HotKeyCombo HotKeys::Combo(int id) const {
  const Slot* slot = SlotOf(id);
  return slot ? slot->combo : kHotKeyOff;
}

bool HotKeys::Registered(int id) const {
  const Slot* slot = SlotOf(id);
  return slot != nullptr && slot->registered;
}

bool HotKeys::HeldElsewhere(HotKeyCombo combo) const {
  if (combo.Off()) return false;
  for (const Slot& slot : slots_) {
    if (slot.registered && slot.combo == combo) return false;  // ours
  }
  if (!RegisterHotKey(window_, kProbeHotKeyId, combo.modifiers | MOD_NOREPEAT, combo.key)) return true;
  UnregisterHotKey(window_, kProbeHotKeyId);
  return false;
}

}  // namespace tesselin
