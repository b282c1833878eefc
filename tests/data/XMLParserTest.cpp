/*
 * Tests the tree parser and the cursor class that reads configuration through it. One parse yields
 * maps that are searched by name or path, and linked nodes that are walked in document order; the
 * first tests compare both views and feed in broken markup. The cursor tests then move by finding,
 * entering and leaving nodes, and read typed attributes at the position reached. Several
 * expectations depend on how the parser treats spaces before a closing slash.
 */
#include "data/XMLParser.h"

#include <gtest/gtest.h>

#include "DataTestFixture.h"
#include "data/ConfigXml.h"
#include "engine/core/Log.h"

namespace {

// Keeps both results of a parse together: root is the map view, and holder is the parent under
// which the linked nodes hang. The member initialiser creates holder before the constructor body
// passes it to Parse.
struct Doc {
  std::shared_ptr<CGXMLNode> holder = std::make_shared<CGXMLNode>();
  XMLNodePtr root;
  explicit Doc(std::string_view text) { root = XMLParser().Parse(text, holder.get()); }
};

// Takes a null node, so that a failed lookup shows up as a readable mismatch rather than a crash.
std::string TextOf(const XMLNodePtr& n) { return n ? n->GetValue("_text") : "<null>"; }

TEST(XMLParser, BuildsMapsAndLinkedTree) {
  Doc d("<?xml version=\"1.0\"?>\n<!-- c -->\n<Strings>\n <string string_id=\"a\" v='1' />\n"
        " <string string_id=\"b\">hi<![CDATA[<x>]]></string>\n</Strings>");
  auto strings = d.root->GetNodeList("Strings");
  ASSERT_TRUE(strings);
  ASSERT_EQ(strings->Count(), 1);
  XMLNodePtr s = strings->At(0);
  EXPECT_EQ(s->GetValue("_name"), "Strings");
  // Whitespace between elements lands, untrimmed, in the parent's text.
  EXPECT_EQ(s->GetValue("_text"), "\n \n \n");
  auto children = s->GetNodeList("string");
  ASSERT_TRUE(children);
  ASSERT_EQ(children->Count(), 2);
  EXPECT_EQ(children->At(0)->GetValue("@string_id"), "a");
  EXPECT_EQ(children->At(0)->GetValue("@v"), "1");  // single quotes delimit in the tree reader
  // Plain text and CDATA content are joined in order, and the angle brackets from the CDATA block
  // stay literal.
  EXPECT_EQ(TextOf(children->At(1)), "hi<x>");
  // Paths walk lists by index.
  EXPECT_EQ(d.root->GetValue("Strings>0>string>1>@string_id"), "b");
  EXPECT_FALSE(d.root->GetNode("Strings>5"));
  EXPECT_TRUE(d.root->GetNode("Strings>0"));

  ASSERT_EQ(d.holder->GetChildCount(), 1);
  CGXMLNode* top = d.holder->GetFirstChildNode();
  EXPECT_EQ(d.holder->GetNextNode(), top);
  EXPECT_EQ(top->GetChildCount(), 2);
  EXPECT_EQ(top->GetNextNode(), top->GetFirstChildNode());  // last child with children: next is its first child
  EXPECT_EQ(top->GetFirstChildNode()->GetNextNode(), top->GetLastChildNode());
  EXPECT_TRUE(top->FindChildNode("string"));
  EXPECT_EQ(top->GetFirstChildNode()->GetParentNode(), top);
  EXPECT_EQ(top->GetParentNode(), d.holder.get());
}

TEST(XMLParser, ValuelessAttributesAndSelfClosingRules) {
  Doc d("<r><a flag x=\"\" /><b/><c k=\"1\"></c></r>");
  XMLNodePtr a = d.root->GetNode("r>0>a>0");
  ASSERT_TRUE(a);
  // Find returns a pointer, so an attribute that exists without a value can be told from one that
  // is absent.
  const XMLNode::Value* flag = a->Find("@flag");
  ASSERT_TRUE(flag);
  // "flag" is stored when the space after it ends it; x="" keeps its empty string value.
  EXPECT_EQ(a->GetValue("@x"), "");
  // Without a space the '/' joins the name and the element stays open until the next close.
  XMLNodePtr r = d.root->GetNode("r>0");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->GetNodeList("b/"));
  EXPECT_FALSE(r->GetNodeList("c"));
  // Element c was opened while "b/" was still open, so it is found under "b/" and not directly
  // under r.
  EXPECT_TRUE(d.root->GetNode("r>0>b/>0>c>0"));
}

TEST(XMLParser, MalformedInputNeverBreaksTheTree) {
  // Some inputs use names that look like the parser's own keys, such as _text and @a. The check
  // below makes sure that the entry _text remains a string and is not replaced by a child list.
  const char* inputs[] = {"</x></y>", "<a><b></a></b></c></d>", "<_text>x</_text>", "<@a>", "<a b=\"1", "<", "<!--",
                          "<![CDATA[", "< />", ""};
  for (const char* in : inputs) {
    Doc d(in);
    ASSERT_TRUE(d.root) << in;
    EXPECT_TRUE(std::holds_alternative<std::string>(*d.root->Find("_text"))) << in;
  }
  // Deep nesting is released without recursion.
  std::string deep;
  // With 200000 levels, a destructor that called itself once per level would be likely to exhaust
  // the stack.
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  Doc d(deep);
  EXPECT_EQ(d.holder->GetChildCount(), 1);
}

class ConfigXmlTest : public DataTest {};

TEST_F(ConfigXmlTest, CursorVisitsChildrenInOrder) {
  ConfigXml xml;
  // The space in "other /" matters: without it the slash would join the name, and the elements
  // that follow would become its children.
  xml.OpenText("<Strings><string string_id=\"a\"/><other /><string string_id=\"b\"/><string string_id=\"c\"/></Strings>");
  ASSERT_TRUE(xml.IsValid());
  ASSERT_TRUE(xml.FindNode("Strings"));
  EXPECT_EQ(xml.GetNodeName(), "Strings");
  ASSERT_TRUE(xml.IntoNode());
  std::vector<std::string> ids;
  while (xml.FindNode("string")) ids.push_back(xml.GetAttrib("string_id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(xml.FindNode("string"));
  EXPECT_EQ(xml.GetAttrib("string_id"), "c");  // position unchanged by the failed walk
  EXPECT_TRUE(xml.OutNode());
  EXPECT_EQ(xml.GetNodeName(), "Strings");
  EXPECT_EQ(xml.GetRootAttrib("anything"), "");
  xml.Close();
  EXPECT_FALSE(xml.IsValid());
  // A closed cursor must answer with false rather than follow nodes of the document it has let go.
  EXPECT_FALSE(xml.FindNode("Strings"));
}

TEST_F(ConfigXmlTest, FindAndEnterNodeAndChildNavigation) {
  ConfigXml xml;
  xml.OpenText("<Root a=\"1\"><Group g=\"x\"><item v=\"1\"/><item v=\"2\"/></Group></Root>");
  EXPECT_TRUE(xml.FindAndEnterNode("Root"));  // from a fresh cursor: a child of the holder
  EXPECT_EQ(xml.GetNodeName(), "Root");
  EXPECT_EQ(xml.GetAttrib_Int("a"), 1);
  ASSERT_TRUE(xml.FindAndEnterNode("Group"));
  EXPECT_EQ(xml.GetAttrib("g"), "x");
  EXPECT_EQ(xml.GetParentAttrib("a"), "1");
  ASSERT_TRUE(xml.FindChildNode("item"));
  EXPECT_EQ(xml.GetChildAttrib_Int("v"), 1);
  // The child position advances from the last match, so the same call finds item 2, and a third
  // call fails.
  ASSERT_TRUE(xml.FindChildNode("item"));
  EXPECT_EQ(xml.GetChildAttrib_Int("v"), 2);
  EXPECT_FALSE(xml.FindChildNode("item"));
  engine::LogCapture log;
  EXPECT_FALSE(xml.FindAndEnterNode("Missing"));
  EXPECT_TRUE(log.Contains("Can't found node-Missing"));
}

TEST_F(ConfigXmlTest, TypedGettersUseDefaultsAndArrays) {
  ConfigXml xml;
  xml.OpenText("<r i=\"0x1F\" u=\"4294967295\" l=\"-9000000000\" f=\"1.5\" d=\"2.25\" b=\"True\" s=\"\" "
               "v=\"1,2,3\" v2=\"1,2\" q=\"0,0,1,0\" a=\"1,,3\" sa=\"x;y\" bad=\"zz\">body</r>");
  ASSERT_TRUE(xml.FindNode("r"));
  EXPECT_EQ(xml.GetAttrib_Int("i"), 31);
  EXPECT_EQ(xml.GetAttrib_UInt("u"), 4294967295u);
  // This value lies outside the 32-bit range, so narrowing on the way would change it.
  EXPECT_EQ(xml.GetAttrib_Int64("l"), -9000000000LL);
  EXPECT_FLOAT_EQ(xml.GetAttrib_Float("f"), 1.5f);
  EXPECT_DOUBLE_EQ(xml.GetAttrib_Double("d"), 2.25);
  EXPECT_TRUE(xml.GetAttrib_Bool("b"));
  EXPECT_EQ(xml.GetAttrib_String("s", "def"), "def");
  EXPECT_EQ(xml.GetAttrib_Vector3("v"), engine::Vector3(1, 2, 3));
  {
    engine::LogCapture log;
    // Two components do not make a vector, so the whole default comes back and 1 and 2 are not
    // partly used.
    EXPECT_EQ(xml.GetAttrib_Vector3("v2", engine::Vector3(9.f)), engine::Vector3(9.f));
    EXPECT_EQ(xml.GetAttrib_Int("bad", 5), 5);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 2);
  }
  const engine::Quaternion q = xml.GetAttrib_Quaternion("q");
  // The components are read in the order x, y, z, w, so the 1 in third place is z. A missing
  // attribute below gives the identity rotation, with w at 1.
  EXPECT_FLOAT_EQ(q.z, 1.f);
  EXPECT_FLOAT_EQ(q.w, 0.f);
  const engine::Quaternion id = xml.GetAttrib_Quaternion("missing");
  EXPECT_FLOAT_EQ(id.w, 1.f);
  EXPECT_EQ(xml.GetAttrib_IntArray("a"), (std::vector<int>{1, 0, 3}));
  // The default passed in fills the gap between the commas, here with 7 in place of 0.
  EXPECT_EQ(xml.GetAttrib_IntArray("a", 7), (std::vector<int>{1, 7, 3}));
  EXPECT_EQ(xml.GetAttrib_StringArray("sa", std::string(), ';'), (std::vector<std::string>{"x", "y"}));
  EXPECT_FALSE(xml.GetAttrib_FloatArray("missing").has_value());
  EXPECT_EQ(xml.GetData(), "body");
  {
    engine::LogCapture log;
    // The element text is "body", which is no number, so the default is returned.
    EXPECT_EQ(xml.GetData_Int64(), 0);
    EXPECT_EQ(xml.GetData_Int64(4), 4);
  }
  // Setting is refused with false, and the attribute keeps its parsed value of 31.
  EXPECT_FALSE(xml.SetAttrib_Int("i", 3));
  EXPECT_EQ(xml.GetAttrib_Int("i"), 31);
}

TEST_F(ConfigXmlTest, OpenReportsAMissingResource) {
  WriteAsset("Config/t.xml", "<a x=\"1\"/>");
  engine::LogCapture log;
  ConfigXml ok("Config/t");
  EXPECT_TRUE(ok.IsValid());
  ConfigXml missing;
  EXPECT_FALSE(missing.Open("Config/none", false));
  EXPECT_FALSE(missing.IsValid());
  EXPECT_TRUE(log.Contains("!!Config/none is not TextAsset"));
}

}  // namespace
