// The GDI wrappers: ownership of handles (deleted by their wrapper, kept when detached or when
// only lent by a selection), and selecting the previous object back through the wrapper that
// SelectObject hands out.
#include <gtest/gtest.h>

#include "platform/mfc.h"
#include "platform/scripted_host.h"

namespace {

class MfcGdi : public ::testing::Test {
 protected:
  platform::ScriptedHost m_host;
  platform::ScopedHost m_scope{m_host};
};

TEST_F(MfcGdi, WrappersDeleteWhatTheyOwnAndKeepWhatTheyLetGo) {
  HGDIOBJ owned = nullptr;
  HGDIOBJ detached = nullptr;
  {
    CBrush brush(RGB(128, 128, 128));
    owned = brush.m_hObject;
    ASSERT_NE(owned, nullptr);
    CBrush other(RGB(1, 2, 3));
    detached = other.Detach();
  }
  EXPECT_EQ(::GetObjectType(owned), 0u);
  EXPECT_NE(::GetObjectType(detached), 0u);
  EXPECT_TRUE(::DeleteObject(detached));
}

TEST_F(MfcGdi, SelectionHandsBackThePreviousObjectWithoutOwningIt) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.Attach(::CreateCompatibleBitmap(dc.m_hDC, 4, 3)));
  HGDIOBJ original = nullptr;
  {
    CBitmap* previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    original = previous->m_hObject;
    BITMAP info{};
    EXPECT_EQ(bitmap.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    CBitmap* mine = dc.SelectObject(previous);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->m_hObject, bitmap.m_hObject);
  }
  EXPECT_TRUE(dc.DeleteDC());
  // Neither the lent bitmap nor the context's own first bitmap went with the context.
  EXPECT_NE(::GetObjectType(bitmap.m_hObject), 0u);
  EXPECT_NE(::GetObjectType(original), 0u);
}

}  // namespace
