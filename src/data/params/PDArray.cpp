/*
 * Gives typed access by index to an array whose slots hold values of different kinds. Every getter
 * and setter goes through Find, which checks the index and the stored kind. A mismatch is logged;
 * getters then return a default and setters leave the array unchanged. Setters never add slots or
 * change a slot's kind; AddTable and AddArray append new ones.
 */
#include "data/params/PDArray.h"

#include "engine/core/Log.h"

using engine::Debug;

template <class H>
H* PDArray::Find(int index) const {
  if (!HasValue(index)) return nullptr;
  const auto& slot = mData[static_cast<size_t>(index)];
  // The kind check is what makes the static_cast below valid. There is no conversion between
  // kinds, so GetUInt on a slot holding a PDInt fails and returns 0.
  if (!slot || slot->GetDataType() != H::kKind) return nullptr;
  return static_cast<H*>(slot.get());
}

template <class H, class V>
V PDArray::Read(int index, V fallback) const {
  if (const H* h = Find<H>(index)) return h->Get();
  Debug::LogError("PDArray", "PDArray can not get:" + std::to_string(index));
  return fallback;
}

template <class H, class V>
void PDArray::Write(int index, V&& data) {
  if (H* h = Find<H>(index)) {
    // The value is changed inside the existing holder, so the slot keeps its object.
    h->Set(std::forward<V>(data));
    return;
  }
  Debug::LogError("PDArray", "PDArray can not set:" + std::to_string(index));
}

int32_t PDArray::GetInt(int index) const { return Read<PDInt>(index, int32_t{0}); }
uint32_t PDArray::GetUInt(int index) const { return Read<PDUInt>(index, uint32_t{0}); }
float PDArray::GetFloat(int index) const { return Read<PDFloat>(index, 0.f); }
std::string PDArray::GetString(int index) const { return Read<PDString>(index, std::string()); }
std::any PDArray::GetObject(int index) const { return Read<PDObject>(index, std::any{}); }

PDTablePtr PDArray::GetTable(int index) const {
  // Find only yields a raw pointer, so the slot itself is cast to share ownership. The caller gets
  // the stored table, not a copy, and edits to it show in the array.
  if (Find<PDTable>(index)) return std::static_pointer_cast<PDTable>(mData[static_cast<size_t>(index)]);
  Debug::LogError("PDArray", "PDArray can not get:" + std::to_string(index));
  return nullptr;
}

PDArrayPtr PDArray::GetArray(int index) const {
  if (Find<PDArray>(index)) return std::static_pointer_cast<PDArray>(mData[static_cast<size_t>(index)]);
  Debug::LogError("PDArray", "PDArray can not get:" + std::to_string(index));
  return nullptr;
}

void PDArray::SetInt(int index, int32_t data) { Write<PDInt>(index, data); }
void PDArray::SetUInt(int index, uint32_t data) { Write<PDUInt>(index, data); }
void PDArray::SetFloat(int index, float data) { Write<PDFloat>(index, data); }
void PDArray::SetString(int index, std::string data) { Write<PDString>(index, std::move(data)); }
void PDArray::SetObject(int index, std::any data) { Write<PDObject>(index, std::move(data)); }

void PDArray::SetTable(int index, PDTablePtr data) {
  if (data && Find<PDTable>(index)) {
    // Unlike the scalar setters, this swaps the slot's object: anyone still holding the previous
    // table keeps it, detached from this array.
    mData[static_cast<size_t>(index)] = std::move(data);
    return;
  }
  Debug::LogError("PDArray", "PDArray can not set:" + std::to_string(index));
}

void PDArray::SetArray(int index, PDArrayPtr data) {
  if (data && Find<PDArray>(index)) {
    mData[static_cast<size_t>(index)] = std::move(data);
    return;
  }
  Debug::LogError("PDArray", "PDArray can not set:" + std::to_string(index));
}

PDTablePtr PDArray::AddTable() {
  auto table = std::make_shared<PDTable>();
  // The array and the caller share the new table, so it can be filled after it has been added.
  mData.push_back(table);
  return table;
}

PDArrayPtr PDArray::AddArray() {
  auto array = std::make_shared<PDArray>();
  mData.push_back(array);
  return array;
}
