// Run-time class information: records, names, the recorded base chain and IsKindOf.
#include <gtest/gtest.h>

#include <string>

#include "platform/afx_cmdtarget.h"

namespace {

// The test classes derive in C++ as CLeaf, CMiddle, CRound, CShape, with CPlainRound as a second
// child of CRound. CMiddle and CPlainRound declare no record, so the recorded chain is shorter
// than the C++ one, and the tests rely on that difference.
class CShape : public CCmdTarget {
  DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CCmdTarget)

class CRound : public CShape {
  DECLARE_DYNAMIC(CRound)
};
IMPLEMENT_DYNAMIC(CRound, CShape)

// Declares no record of its own: it answers with its base's.
class CPlainRound : public CRound {};

class CMiddle : public CRound {};

// Records a more distant ancestor than its direct base, which has no record of its own.
class CLeaf : public CMiddle {
  DECLARE_DYNAMIC(CLeaf)
};
// The second argument becomes the recorded base, so the chain from here is CLeaf, CShape,
// CCmdTarget, CObject. Naming CRound instead would turn the "skips CRound" case below true.
IMPLEMENT_DYNAMIC(CLeaf, CShape)

TEST(MfcRuntimeClass, RecordsTheClassNameAndSize) {
  EXPECT_EQ(std::string(RUNTIME_CLASS(CRound)->m_lpszClassName), "CRound");
  EXPECT_EQ(RUNTIME_CLASS(CRound)->m_nObjectSize, static_cast<int>(sizeof(CRound)));
  EXPECT_EQ(RUNTIME_CLASS(CRound)->m_pBaseClass, RUNTIME_CLASS(CShape));
  // CObject is the root: its null base is what ends a walk up the chain.
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

TEST(MfcRuntimeClass, IsKindOfFollowsTheRecordedChain) {
  CShape shape;
  CRound round;
  CPlainRound plain;
  CLeaf leaf;
  const struct {
    const char* name;
    // Held as the root type, so the record that comes back depends on the object's own class and
    // not on the pointer's.
    const CObject* object;
    const CRuntimeClass* runtimeClass;
    const CRuntimeClass* queried;
    bool kind;
  } cases[] = {
      {"shape is a CShape", &shape, RUNTIME_CLASS(CShape), RUNTIME_CLASS(CShape), true},
      {"shape is a CCmdTarget", &shape, RUNTIME_CLASS(CShape), RUNTIME_CLASS(CCmdTarget), true},
      {"shape is a CObject", &shape, RUNTIME_CLASS(CShape), RUNTIME_CLASS(CObject), true},
      {"shape is not a CRound", &shape, RUNTIME_CLASS(CShape), RUNTIME_CLASS(CRound), false},
      {"round is a CShape", &round, RUNTIME_CLASS(CRound), RUNTIME_CLASS(CShape), true},
      {"plain answers its base's record", &plain, RUNTIME_CLASS(CRound), RUNTIME_CLASS(CRound),
       true},
      {"leaf is a CShape", &leaf, RUNTIME_CLASS(CLeaf), RUNTIME_CLASS(CShape), true},
      {"leaf's chain skips CRound", &leaf, RUNTIME_CLASS(CLeaf), RUNTIME_CLASS(CRound), false},
      {"nothing is of no class", &leaf, RUNTIME_CLASS(CLeaf), nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->GetRuntimeClass(), c.runtimeClass) << c.name;
    // IsKindOf returns a BOOL; comparing with FALSE makes it a bool that can be matched with kind.
    EXPECT_EQ(c.object->IsKindOf(c.queried) != FALSE, c.kind) << c.name;
  }
}

}  // namespace
