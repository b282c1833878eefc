/*
 * Checks the engine's rotation helpers and its transform hierarchy through the public calls alone.
 * The math cases pin down the axis conventions that the transform cases then build on: forward is
 * +z, a positive yaw turns it to +x and a positive pitch turns it down. The hierarchy tests create
 * objects from an Engine, move them, and compare the world pose, inverse and version with values
 * worked out by hand or with glm. Several of them read a node before moving one above it, because
 * a kept matrix can only be caught out of date if it was made before the move.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Compares each axis with an absolute tolerance, so a failure names the axis and the other two are
// still checked. The failure is reported inside this helper, which is why loops over cases add a
// SCOPED_TRACE.
void ExpectVec(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(MathTest, RotationCases) {
  struct Case {
    const char* name;
    Quaternion q;
    // Where q must carry +z. Roll cannot show here, since turning about +z leaves +z in place.
    Vector3 forward;
  };
  const Case cases[] = {
      {"identity", math::Identity(), {0, 0, 1}},
      {"yaw +90 turns +z to +x", math::Euler(0, 90, 0), {1, 0, 0}},
      {"yaw -90 turns +z to -x", math::Euler(0, -90, 0), {-1, 0, 0}},
      {"yaw 180", math::Euler(0, 180, 0), {0, 0, -1}},
      {"pitch +90 looks down", math::Euler(90, 0, 0), {0, -1, 0}},
      {"roll keeps forward", math::Euler(0, 0, 45), {0, 0, 1}},
      {"look rotation +x", math::LookRotation({1, 0, 0}), {1, 0, 0}},
      {"look rotation diagonal", math::LookRotation({1, 0, 1}), {0.70710677f, 0, 0.70710677f}},
      {"look rotation straight up", math::LookRotation({0, 1, 0}), {0, 1, 0}},
      {"look rotation of zero is identity", math::LookRotation({0, 0, 0}), {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectVec(c.q * math::Forward(), c.forward);
  }
}

TEST(MathTest, EulerAnglesRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 135, 0}, {350, 5, 90}};
  for (const auto& e : cases) {
    // The rotations are compared, not the angles, since different triples can name the same
    // rotation: a yaw of 270 equals a yaw of -90.
    Vector3 back = math::EulerAngles(math::Euler(e));
    EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
  // Here the angles themselves matter: a yaw of -90 must be reported as 270.
  ExpectVec(math::EulerAngles(math::Euler(0, -90, 0)), {0, 270, 0}, 1e-3f);
}

TEST(MathTest, RotateTowardsStopsAtTheTarget) {
  Quaternion from = math::Identity();
  Quaternion to = math::Euler(0, 90, 0);
  // The whole way is 90 degrees, so a limit of 30 covers a third of it.
  Quaternion step = math::RotateTowards(from, to, 30.f);
  EXPECT_NEAR(math::Angle(from, step), 30.f, 1e-3f);
  // 60 degrees remain and 1000 are allowed; the step must end on the target instead of turning
  // past it.
  Quaternion last = math::RotateTowards(step, to, 1000.f);
  EXPECT_NEAR(math::Angle(last, to), 0.f, 1e-3f);
  // With no angle left to turn, a division by that angle would give NaN, and EXPECT_NEAR fails on
  // NaN.
  EXPECT_NEAR(math::Angle(math::RotateTowards(to, to, 5.f), to), 0.f, 1e-4f);
}

TEST(TransformTest, HierarchyComposesPoseAndScale) {
  Engine engine;
  GameObject* parent = engine.CreateGameObject("p");
  GameObject* child = engine.CreateGameObject("c", parent->transform());
  parent->transform()->position({10, 0, 0});
  parent->transform()->rotation(math::Euler(0, 90, 0));
  parent->transform()->localScale({2, 2, 2});
  child->transform()->localPosition({0, 0, 1});
  // The local point (0,0,1) is doubled to (0,0,2), yawed to (2,0,0) and then shifted by (10,0,0).
  // Another order of scale, rotation and translation would land elsewhere.
  ExpectVec(child->transform()->position(), {12, 0, 0});
  ExpectVec(child->transform()->forward(), {1, 0, 0});
  ExpectVec(child->transform()->lossyScale(), {2, 2, 2});
  // The same steps undone in reverse: subtracting the position gives (2,0,0), turning back gives
  // (0,0,2), halving gives (0,0,1).
  ExpectVec(parent->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});

  // The world setter has to go through the parent's inverse. Here the local position becomes
  // (0,2.5,-5), which the parent's scale, yaw and shift bring back to (0,5,0).
  child->transform()->position({0, 5, 0});
  ExpectVec(child->transform()->position(), {0, 5, 0});

  // Re-parenting to the root keeps the world pose.
  child->transform()->SetParent(nullptr, true);
  ExpectVec(child->transform()->position(), {0, 5, 0});
  // No parent supplies the factor of 2 any more, so the child's own local scale has to carry it
  // now.
  ExpectVec(child->transform()->lossyScale(), {2, 2, 2});
  ExpectVec(child->transform()->forward(), {1, 0, 0});
}

// Inverse world matrices are kept between moves and every node keeps a version: a move anywhere
// above must reach both, down to the leaves (marked without a call of their own).
TEST(TransformTest, KeptInversesAndVersionsFollowEveryMoveAbove) {
  Engine engine;
  Transform* top = engine.CreateGameObject("top")->transform();
  Transform* mid = engine.CreateGameObject("mid", top)->transform();
  Transform* leaf = engine.CreateGameObject("leaf", mid)->transform();
  Transform* other = engine.CreateGameObject("other")->transform();
  mid->localPosition({1, 2, 3});
  leaf->localPosition({0, 0, 2});
  // Ordered from the top down, so that every index from firstMoved on is the moved node or one
  // below it.
  const std::vector<Transform*> nodes = {top, mid, leaf};
  struct Move {
    const char* what;
    void (*apply)(Transform* top, Transform* mid, Transform* leaf, Transform* other);
    size_t firstMoved;  // index in nodes of the highest node whose world pose changed
  };
  // The moves run in this order on one tree and add up. The case "new parent moves" reaches mid
  // and leaf only because the case before it hung mid under other.
  const Move moves[] = {
      {"top position", [](Transform* t, Transform*, Transform*, Transform*) { t->position({5, 0, -1}); }, 0},
      {"top rotation", [](Transform* t, Transform*, Transform*, Transform*) { t->rotation(math::Euler(0, 30, 0)); }, 0},
      {"top scale", [](Transform* t, Transform*, Transform*, Transform*) { t->localScale({2, 1, 3}); }, 0},
      {"mid local move", [](Transform*, Transform* m, Transform*, Transform*) { m->localPosition({0, 1, 0}); }, 1},
      {"mid world rotation", [](Transform*, Transform* m, Transform*, Transform*) { m->rotation(math::Euler(10, 0, 0)); }, 1},
      {"other parent moves", [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, false); }, 1},
      {"new parent moves", [](Transform*, Transform*, Transform*, Transform* o) { o->position({0, -4, 0}); }, 1},
      {"leaf world move", [](Transform*, Transform*, Transform* l, Transform*) { l->position({7, 7, 7}); }, 2},
  };
  const Vector3 p(0.5f, -1.f, 4.f);
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    std::vector<uint64_t> before;
    for (Transform* n : nodes) {
      before.push_back(n->version());
      (void)n->InverseTransformPoint(p);  // keep an inverse from before the move
    }
    m.apply(top, mid, leaf, other);
    for (size_t i = 0; i < nodes.size(); ++i) {
      Transform* n = nodes[i];
      // Nodes above the moved one may keep their version; their matrices are still checked below.
      if (i >= m.firstMoved) {
        EXPECT_GT(n->version(), before[i]) << "node " << i;
      }
      const Matrix4 fresh = glm::inverse(n->localToWorldMatrix());
      // The w of 1 makes p a point, so the translation counts.
      const Vector3 want(fresh * Vector4(p, 1.f));
      const Vector3 got = n->InverseTransformPoint(p);
      // Exact equality is meant: the kept inverse must be the very matrix glm::inverse gives for
      // the current world matrix, not merely one close to it.
      EXPECT_EQ(got.x, want.x) << "node " << i;
      EXPECT_EQ(got.y, want.y) << "node " << i;
      EXPECT_EQ(got.z, want.z) << "node " << i;
      EXPECT_TRUE(n->worldToLocalMatrix() == fresh) << "node " << i;
    }
  }
}

/// A transform that counts the changes it hears, as the UI's rect transforms do.
class HearingTransform : public Transform {
 public:
  // The member heard is already 0 when this body runs, so a call that comes as early as
  // HearChanges would be counted too.
  HearingTransform() { HearChanges(); }
  int heard = 0;

 protected:
  // Only counts. Reading a version or matrix here would make the node a read one and change what
  // the test is about.
  void OnTransformChanged() override { ++heard; }
};

// A move walks down only to transforms that are not already marked and unread, so a second move
// in a frame skips the parts nobody looked at. Whatever is read, made or hung in between, the next
// move must still reach it: its version differs from the one read, its world matrix is fresh, a
// transform that hears changes hears every one.
TEST(TransformTest, MovesSkipOnlyWhatIsMarkedAndUnread) {
  // Each case builds a fresh Tree with its own Engine, so marks left by one case cannot help the
  // next.
  struct Tree {
    Engine engine;
    Transform* top = nullptr;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
    Transform* other = nullptr;       // a root of its own, with a child
    Transform* otherChild = nullptr;
    HearingTransform* hearing = nullptr;  // made by a case
    std::vector<std::pair<Transform*, uint64_t>> read;  // versions read, in order
    // Reading the version is what ends the marked and unread state. A node may be listed twice,
    // and then both versions are compared.
    void Read(Transform* t) { read.emplace_back(t, t->version()); }
  };
  struct Case {
    const char* name;
    void (*between)(Tree& t);  // after a first move of top, before a second
  };
  const Case cases[] = {
      {"nothing read", [](Tree&) {}},
      {"leaf version read", [](Tree& t) { t.Read(t.leaf); }},
      {"mid version read", [](Tree& t) { t.Read(t.mid); }},
      {"leaf matrix made", [](Tree& t) { (void)t.leaf->localToWorldMatrix(); }},
      {"leaf inverse made", [](Tree& t) { (void)t.leaf->InverseTransformPoint({1, 2, 3}); }},
      {"leaf moved by itself", [](Tree& t) { t.leaf->localPosition({0, 3, 0}); }},
      {"a read subtree hung under the leaf",
       [](Tree& t) {
         // The child is read and unmarked while the leaf still carries the mark of the first move.
         // A walk that stops at the marked leaf would leave the child with its old version.
         t.Read(t.otherChild);
         t.other->SetParent(t.leaf, false);
       }},
      {"a hearing transform hung under the leaf",
       [](Tree& t) {
         GameObject* go = t.engine.CreateGameObject("hearing");
         // A component derived from Transform takes the place of the object's own transform, so
         // this is the node to hang under the leaf.
         t.hearing = go->AddComponent<HearingTransform>();
         t.hearing->SetParent(t.leaf, false);
       }},
      {"a hearing transform made under the leaf",
       [](Tree& t) {
         GameObject* go = t.engine.CreateGameObject("hearing", t.leaf);
         t.hearing = go->AddComponent<HearingTransform>();
       }},
      {"mid's transform replaced by a hearing one",
       [](Tree& t) {
         // The entry must go before AddComponent frees the old transform, or the version check
         // after the moves would follow a dangling pointer.
         std::erase_if(t.read, [&](const auto& r) { return r.first == t.mid; });  // freed below
         t.hearing = t.mid->gameObject()->AddComponent<HearingTransform>();
         t.mid = t.hearing;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.top = t.engine.CreateGameObject("top")->transform();
    t.mid = t.engine.CreateGameObject("mid", t.top)->transform();
    t.leaf = t.engine.CreateGameObject("leaf", t.mid)->transform();
    t.other = t.engine.CreateGameObject("other")->transform();
    t.otherChild = t.engine.CreateGameObject("otherChild", t.other)->transform();
    t.mid->localPosition({1, 2, 3});
    t.leaf->localPosition({0, 0, 2});
    t.otherChild->localScale({2, 2, 2});
    // With every node read, the first move finds none of them marked and has to walk the whole
    // tree below top.
    for (Transform* n : {t.top, t.mid, t.leaf, t.other, t.otherChild}) t.Read(n);
    t.top->position({5, 0, -1});
    c.between(t);
    // Taken after the case has run, so notices from making or hanging the node do not count.
    const int heardBefore = t.hearing ? t.hearing->heard : 0;
    t.top->rotation(math::Euler(0, 30, 0));
    t.top->localScale({1, 2, 1});
    if (t.hearing) {
      // One notice for the rotation and one for the scale, even though the second move finds the
      // node already marked.
      EXPECT_EQ(t.hearing->heard, heardBefore + 2);
    }
    // Every version read before is a version from before the last moves of top.
    for (const auto& [node, version] : t.read) {
      // The separate root and its child are below top only in the case that hangs them there.
      // Otherwise no move touched them and their versions may stay.
      if (node->IsChildOf(t.top)) {
        EXPECT_NE(node->version(), version) << node->gameObject()->name();
      }
    }
    // World matrices as made from scratch along the chain.
    std::vector<Transform*> below = {t.top};
    // The list grows while it is walked, which gives every node below top. An index is used
    // because push_back may move the storage and invalidate iterators.
    for (size_t i = 0; i < below.size(); ++i) {
      for (Transform* k : below[i]->children()) below.push_back(k);
    }
    for (Transform* n : below) {
      Matrix4 want(1.f);
      // Climbs from the node to its root and multiplies each local matrix on the left, so the
      // root's ends up outermost.
      for (Transform* a = n; a; a = a->parent()) {
        want = glm::translate(Matrix4(1.f), a->localPosition()) * glm::mat4_cast(a->localRotation()) *
               glm::scale(Matrix4(1.f), a->localScale()) * want;
      }
      const Matrix4& got = n->localToWorldMatrix();
      for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
          // A tolerance is needed because the factors are grouped differently here, and float
          // products round differently then.
          EXPECT_NEAR(got[col][row], want[col][row], 1e-5f) << n->gameObject()->name() << " " << col << "," << row;
        }
      }
      const Vector3 p(0.5f, -1.f, 4.f);
      // Going out through the world matrix and back through the inverse fails if only one of the
      // two is up to date.
      const Vector3 back = n->InverseTransformPoint(n->TransformPoint(p));
      ExpectVec(back, p);
    }
  }
}

// World matrices are glm's products to the bit, signed zeros included: the physics is fed from
// them and must step the same floats on every build.
TEST(TransformTest, WorldMatricesAreGlmsProductsBitForBit) {
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  // Negative zero equals zero under ==, so only a comparison of bits can tell them apart.
  const float nz = -0.f;
  const Pose poses[] = {
      {{0.f, 0.f, 0.f}, math::Identity(), {1.f, 1.f, 1.f}},
      {{nz, 0.6f, nz}, math::Euler(0, 90, 0), {1.f, 1.f, 1.f}},  // a yaw: exact zeros in the rotation
      {{-3.25f, nz, 17.5f}, Quaternion(nz, 0.f, nz, 1.f), {nz, 2.f, -1.f}},
      {{1e6f, -1e-6f, 3.f}, math::Euler(33, -71, 12), {0.3f, 0.7f, 1.9f}},
      {{0.1f, 0.2f, 0.3f}, glm::normalize(Quaternion(0.5f, -0.5f, nz, 0.70710678f)), {-1.f, -1.f, 1.f}},
      {{nz, nz, nz}, Quaternion(1.f, nz, nz, nz), {1.f, nz, 1.f}},
  };
  const auto local = [](const Pose& p) {
    // Normalizing can change the last bits, so it belongs to the expected result.
    return glm::translate(Matrix4(1.f), p.position) * glm::mat4_cast(glm::normalize(p.rotation)) *
           glm::scale(Matrix4(1.f), p.scale);
  };
  for (const Pose& parent : poses) {
    for (const Pose& child : poses) {
      Engine engine;
      Transform* a = engine.CreateGameObject("a")->transform();
      Transform* b = engine.CreateGameObject("b", a)->transform();
      a->localPosition(parent.position);
      a->localRotation(parent.rotation);
      a->localScale(parent.scale);
      b->localPosition(child.position);
      b->localRotation(child.rotation);
      b->localScale(child.scale);
      const Matrix4 wantA = local(parent);
      // The grouping matters to the bit: the parent's finished world matrix times the child's
      // local one, not a product regrouped along the chain.
      const Matrix4 wantB = wantA * local(child);
      // memcmp sees the sign of a zero, which the matrix == would let pass.
      EXPECT_EQ(std::memcmp(&a->localToWorldMatrix(), &wantA, sizeof(Matrix4)), 0);
      EXPECT_EQ(std::memcmp(&b->localToWorldMatrix(), &wantB, sizeof(Matrix4)), 0);
    }
  }
}

TEST(TransformTest, RotateInSelfAndWorldSpace) {
  Engine engine;
  Transform* t = engine.CreateGameObject("t")->transform();
  t->Rotate({90, 0, 0}, Space::Self);  // now looking down
  // The pitch has left forward at -y and up at +z. A yaw about the world's y keeps the first and
  // turns the second to +x. In Self space forward would have ended at +x instead.
  t->Rotate({0, 90, 0}, Space::World);
  ExpectVec(t->forward(), {0, -1, 0});
  ExpectVec(t->up(), {1, 0, 0});
  t->rotation(math::Identity());
  t->Rotate({0, 1, 0}, 90.f, Space::Self);
  ExpectVec(t->forward(), {1, 0, 0});
}

TEST(TransformTest, SiblingOrderAndCycles) {
  Engine engine;
  GameObject* root = engine.CreateGameObject("root");
  GameObject* a = engine.CreateGameObject("a", root->transform());
  GameObject* b = engine.CreateGameObject("b", root->transform());
  b->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), b->transform());
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
  // Accepting this would close a loop, and a walk up the parents, as in HierarchyPath, would not
  // end.
  root->transform()->SetParent(a->transform());  // refused: a is inside root
  EXPECT_EQ(root->transform()->parent(), nullptr);
  EXPECT_EQ(a->transform()->HierarchyPath(), "root/a");
}

}  // namespace
