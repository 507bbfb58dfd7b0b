// MFC stand-in: the root class CObject and run-time class information (CRuntimeClass,
// DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC, RUNTIME_CLASS, IsKindOf).
#pragma once

#include "platform/win_types.h"

class CObject;

// One record per class that declares run-time class information. Records are constant-
// initialised (they hold only literals and addresses of other records), so they are usable
// from static constructors of any translation unit.
struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  const CRuntimeClass* m_pBaseClass;

  // True when this class is the given one or derives from it, by the recorded base chain.
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsKindOf(const CRuntimeClass* pClass) const;

 protected:
  CObject() = default;

 private:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// The record's name is the class name; the base recorded is the one given to IMPLEMENT_DYNAMIC,
// which need not be the direct base (a class may record a more distant ancestor).
#define DECLARE_DYNAMIC(class_name)             \
 public:                                        \
  static const CRuntimeClass class##class_name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                            \
  const CRuntimeClass class_name::class##class_name = {                                           \
      #class_name, static_cast<int>(sizeof(class_name)), 0xFFFF, RUNTIME_CLASS(base_class_name)}; \
  const CRuntimeClass* class_name::GetRuntimeClass() const {                                      \
    return RUNTIME_CLASS(class_name);                                                             \
  }
