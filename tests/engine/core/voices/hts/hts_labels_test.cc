/*
 * Checks the labels that HtsLabels makes from an analysed sentence, one string for each segment
 * with its context. LabelsOfSentences runs the front end over a text and labels every utterance it
 * gives, and the first test compares the result with Festival's labels for five sentences. The
 * other tests cover the edges: sentences of one text must not see each other, punctuation alone
 * must give only pauses, and an utterance without relations must give no labels. No sound is made;
 * the label strings are the whole result under test.
 */
#include "voices/hts/hts_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "voices/hts/english_front_end.h"

namespace orvtts {
namespace {

// Returns a list of labels for each sentence, in the order of the text: the outer index is the
// sentence, the inner one the segment. The text goes to AnalyseEnglish just as it is, without the
// PlainPunctuation step that the normaliser's tests put before it, and the texts in these tests
// use plain ASCII punctuation.
std::vector<std::vector<std::string>> LabelsOfSentences(const std::string& text) {
  std::vector<Utterance> sentences;
  Status status = AnalyseEnglish(text, &sentences);
  // A failed analysis is reported here but does not stop the function, as gtest's ASSERT cannot be
  // used where a value is returned. The callers' checks on the number of sentences then stop a
  // test before it indexes into a missing one.
  EXPECT_TRUE(status.ok()) << status.message();
  std::vector<std::vector<std::string>> labels;
  // HtsLabels only borrows the utterance, which stays with sentences and is freed when this
  // function returns. The labels are strings of their own and outlive it.
  for (Utterance& sentence : sentences) labels.push_back(HtsLabels(sentence.get()));
  return labels;
}

// A sentence and the labels wanted for it, one for each segment with the pauses counted in. "Hello
// world." has eight phones and a pause at either end, so its list has ten labels. The text has to
// be a single sentence, because the test looks at the first utterance and accepts no second.
struct LabelCase {
  const char* text;
  // The segment itself stands between "-" and "+", with two neighbours on either side and x where
  // there is none: "x^pau-hh+ax=l" is hh, after the opening pause and before ax and l. The "@1_2"
  // that follows places it in its syllable, hh ax, as first from the front and second from the
  // back.
  std::vector<std::string> labels;  // Festival's for the same sentence, times left out
};

// Sentences where Flite's front end and Festival's find the same phones and
// phrases: a statement, a yes/no question (the final rise), a sentence of
// two phrases (a minor break with its own tone), a question that starts
// with a question word (no rise) and a contraction (Flite's two words, one
// without a vowel, are Festival's one).
TEST(HtsLabels, EqualFestivalsWhereTheFrontEndsAgree) {
  // The last field counts syllables, words and phrases: "/J:6+4-2" for "Good morning, and
  // welcome." is six, four and two. Its comma also adds a pause in the middle, and its phrases end
  // in L-H% and then L-L%. "Is it open?" has H-H% where "Where is the station?" has L-L%, though
  // both end in a question mark. "It's a beautiful day." ends in "/J:6+4-1", four words; counting
  // Flite's two words for "It's" would make five.
  const LabelCase cases[] = {
      {"Hello world.",
       {"x^x-pau+hh=ax@x_x/A:0_0_0/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+2/D:0_0/E:x+x@x+x&x+x#x+x/F:content_2/G:0_0/H:x=x@1=1|0/I:3=2/J:3+2-1",
        "x^pau-hh+ax=l@1_2/A:0_0_0/B:0-0-2@1-2&1-3#1-3$1-3!0-1;0-1|ax/C:1+1+2/D:0_0/E:content+2@1+2&0+1#0+1/F:content_1/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "pau^hh-ax+l=ow@2_1/A:0_0_0/B:0-0-2@1-2&1-3#1-3$1-3!0-1;0-1|ax/C:1+1+2/D:0_0/E:content+2@1+2&0+1#0+1/F:content_1/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "hh^ax-l+ow=w@1_2/A:0_0_2/B:1-1-2@2-1&2-2#1-2$1-2!0-1;0-1|ow/C:1+1+4/D:0_0/E:content+2@1+2&0+1#0+1/F:content_1/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "ax^l-ow+w=er@2_1/A:0_0_2/B:1-1-2@2-1&2-2#1-2$1-2!0-1;0-1|ow/C:1+1+4/D:0_0/E:content+2@1+2&0+1#0+1/F:content_1/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "l^ow-w+er=l@1_4/A:1_1_2/B:1-1-4@1-1&3-1#2-1$2-1!1-0;1-0|er/C:0+0+0/D:content_2/E:content+1@2+1&1+0#1+0/F:0_0/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "ow^w-er+l=d@2_3/A:1_1_2/B:1-1-4@1-1&3-1#2-1$2-1!1-0;1-0|er/C:0+0+0/D:content_2/E:content+1@2+1&1+0#1+0/F:0_0/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "w^er-l+d=pau@3_2/A:1_1_2/B:1-1-4@1-1&3-1#2-1$2-1!1-0;1-0|er/C:0+0+0/D:content_2/E:content+1@2+1&1+0#1+0/F:0_0/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "er^l-d+pau=x@4_1/A:1_1_2/B:1-1-4@1-1&3-1#2-1$2-1!1-0;1-0|er/C:0+0+0/D:content_2/E:content+1@2+1&1+0#1+0/F:0_0/G:0_0/H:3=2@1=1|L-L%/I:0=0/J:3+2-1",
        "l^d-pau+x=x@x_x/A:1_1_4/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+0/D:content_1/E:x+x@x+x&x+x#x+x/F:0_0/G:3_2/H:x=x@1=1|0/I:0=0/J:3+2-1"}},
      {"Is it open?",
       {"x^x-pau+ih=z@x_x/A:0_0_0/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:1+0+2/D:0_0/E:x+x@x+x&x+x#x+x/F:aux_1/G:0_0/H:x=x@1=1|0/I:4=3/J:4+3-1",
        "x^pau-ih+z=ih@1_2/A:0_0_0/B:1-0-2@1-1&1-4#1-3$1-4!0-1;0-1|ih/C:1+1+2/D:0_0/E:aux+1@1+3&0+2#0+1/F:content_1/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "pau^ih-z+ih=t@2_1/A:0_0_0/B:1-0-2@1-1&1-4#1-3$1-4!0-1;0-1|ih/C:1+1+2/D:0_0/E:aux+1@1+3&0+2#0+1/F:content_1/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "ih^z-ih+t=ow@1_2/A:1_0_2/B:1-1-2@1-1&2-3#1-2$1-3!1-1;0-1|ih/C:1+1+1/D:aux_1/E:content+1@2+2&0+1#0+1/F:content_2/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "z^ih-t+ow=p@2_1/A:1_0_2/B:1-1-2@1-1&2-3#1-2$1-3!1-1;0-1|ih/C:1+1+1/D:aux_1/E:content+1@2+2&0+1#0+1/F:content_2/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "ih^t-ow+p=ax@1_1/A:1_1_2/B:1-1-1@1-2&3-2#2-1$2-2!1-0;1-1|ow/C:0+1+3/D:content_1/E:content+2@3+1&1+0#1+0/F:0_0/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "t^ow-p+ax=n@1_3/A:1_1_1/B:0-1-3@2-1&4-1#3-1$3-1!1-0;1-0|ax/C:0+0+0/D:content_1/E:content+2@3+1&1+0#1+0/F:0_0/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "ow^p-ax+n=pau@2_2/A:1_1_1/B:0-1-3@2-1&4-1#3-1$3-1!1-0;1-0|ax/C:0+0+0/D:content_1/E:content+2@3+1&1+0#1+0/F:0_0/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "p^ax-n+pau=x@3_1/A:1_1_1/B:0-1-3@2-1&4-1#3-1$3-1!1-0;1-0|ax/C:0+0+0/D:content_1/E:content+2@3+1&1+0#1+0/F:0_0/G:0_0/H:4=3@1=1|H-H%/I:0=0/J:4+3-1",
        "ax^n-pau+x=x@x_x/A:0_1_3/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+0/D:content_2/E:x+x@x+x&x+x#x+x/F:0_0/G:4_3/H:x=x@1=1|0/I:0=0/J:4+3-1"}},
      {"Good morning, and welcome.",
       {"x^x-pau+g=uh@x_x/A:0_0_0/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:1+1+3/D:0_0/E:x+x@x+x&x+x#x+x/F:content_1/G:0_0/H:x=x@1=2|0/I:3=2/J:6+4-2",
        "x^pau-g+uh=d@1_3/A:0_0_0/B:1-1-3@1-1&1-3#1-2$1-3!0-1;0-1|uh/C:1+1+3/D:0_0/E:content+1@1+2&0+1#0+1/F:content_2/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "pau^g-uh+d=m@2_2/A:0_0_0/B:1-1-3@1-1&1-3#1-2$1-3!0-1;0-1|uh/C:1+1+3/D:0_0/E:content+1@1+2&0+1#0+1/F:content_2/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "g^uh-d+m=ao@3_1/A:0_0_0/B:1-1-3@1-1&1-3#1-2$1-3!0-1;0-1|uh/C:1+1+3/D:0_0/E:content+1@1+2&0+1#0+1/F:content_2/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "uh^d-m+ao=r@1_3/A:1_1_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;1-1|ao/C:0+1+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "d^m-ao+r=n@2_2/A:1_1_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;1-1|ao/C:0+1+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "m^ao-r+n=ih@3_1/A:1_1_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;1-1|ao/C:0+1+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "ao^r-n+ih=ng@1_3/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ih/C:1+0+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "r^n-ih+ng=pau@2_2/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ih/C:1+0+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "n^ih-ng+pau=ae@3_1/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ih/C:1+0+3/D:content_1/E:content+2@2+1&1+0#1+0/F:cc_1/G:0_0/H:3=2@1=2|L-H%/I:3=2/J:6+4-2",
        "ih^ng-pau+ae=n@x_x/A:0_1_3/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:1+0+3/D:content_2/E:x+x@x+x&x+x#x+x/F:cc_1/G:3_2/H:x=x@1=2|0/I:3=2/J:6+4-2",
        "ng^pau-ae+n=d@1_3/A:0_1_3/B:1-0-3@1-1&1-3#1-2$1-3!0-1;0-1|ae/C:1+1+3/D:content_2/E:cc+1@1+2&0+1#0+1/F:content_2/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "pau^ae-n+d=w@2_2/A:0_1_3/B:1-0-3@1-1&1-3#1-2$1-3!0-1;0-1|ae/C:1+1+3/D:content_2/E:cc+1@1+2&0+1#0+1/F:content_2/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "ae^n-d+w=eh@3_1/A:0_1_3/B:1-0-3@1-1&1-3#1-2$1-3!0-1;0-1|ae/C:1+1+3/D:content_2/E:cc+1@1+2&0+1#0+1/F:content_2/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "n^d-w+eh=l@1_3/A:1_0_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;0-1|eh/C:0+1+3/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "d^w-eh+l=k@2_2/A:1_0_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;0-1|eh/C:0+1+3/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "w^eh-l+k=ax@3_1/A:1_0_3/B:1-1-3@1-2&2-2#1-1$1-2!1-0;0-1|eh/C:0+1+3/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "eh^l-k+ax=m@1_3/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ax/C:0+0+0/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "l^k-ax+m=pau@2_2/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ax/C:0+0+0/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "k^ax-m+pau=x@3_1/A:1_1_3/B:0-1-3@2-1&3-1#2-1$2-1!1-0;1-0|ax/C:0+0+0/D:cc_1/E:content+2@2+1&0+0#0+0/F:0_0/G:3_2/H:3=2@2=1|L-L%/I:0=0/J:6+4-2",
        "ax^m-pau+x=x@x_x/A:0_1_3/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+0/D:content_2/E:x+x@x+x&x+x#x+x/F:0_0/G:3_2/H:x=x@1=2|0/I:0=0/J:6+4-2"}},
      {"Where is the station?",
       {"x^x-pau+w=eh@x_x/A:0_0_0/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:1+0+3/D:0_0/E:x+x@x+x&x+x#x+x/F:wp_1/G:0_0/H:x=x@1=1|0/I:5=4/J:5+4-1",
        "x^pau-w+eh=r@1_3/A:0_0_0/B:1-0-3@1-1&1-5#1-3$1-3!0-1;0-3|eh/C:1+0+2/D:0_0/E:wp+1@1+4&0+1#0+3/F:aux_1/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "pau^w-eh+r=ih@2_2/A:0_0_0/B:1-0-3@1-1&1-5#1-3$1-3!0-1;0-3|eh/C:1+0+2/D:0_0/E:wp+1@1+4&0+1#0+3/F:aux_1/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "w^eh-r+ih=z@3_1/A:0_0_0/B:1-0-3@1-1&1-5#1-3$1-3!0-1;0-3|eh/C:1+0+2/D:0_0/E:wp+1@1+4&0+1#0+3/F:aux_1/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "eh^r-ih+z=dh@1_2/A:1_0_3/B:1-0-2@1-1&2-4#1-2$1-3!1-2;0-2|ih/C:0+0+2/D:wp_1/E:aux+1@2+3&0+1#0+2/F:det_1/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "r^ih-z+dh=ax@2_1/A:1_0_3/B:1-0-2@1-1&2-4#1-2$1-3!1-2;0-2|ih/C:0+0+2/D:wp_1/E:aux+1@2+3&0+1#0+2/F:det_1/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "ih^z-dh+ax=s@1_2/A:1_0_2/B:0-0-2@1-1&3-3#2-2$1-3!1-1;0-1|ax/C:1+1+3/D:aux_1/E:det+1@3+2&0+1#0+1/F:content_2/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "z^dh-ax+s=t@2_1/A:1_0_2/B:0-0-2@1-1&3-3#2-2$1-3!1-1;0-1|ax/C:1+1+3/D:aux_1/E:det+1@3+2&0+1#0+1/F:content_2/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "dh^ax-s+t=ey@1_3/A:0_0_2/B:1-1-3@1-2&4-2#2-1$1-2!2-0;0-1|ey/C:0+1+3/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "ax^s-t+ey=sh@2_2/A:0_0_2/B:1-1-3@1-2&4-2#2-1$1-2!2-0;0-1|ey/C:0+1+3/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "s^t-ey+sh=ax@3_1/A:0_0_2/B:1-1-3@1-2&4-2#2-1$1-2!2-0;0-1|ey/C:0+1+3/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "t^ey-sh+ax=n@1_3/A:1_1_3/B:0-1-3@2-1&5-1#3-1$2-1!1-0;1-0|ax/C:0+0+0/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "ey^sh-ax+n=pau@2_2/A:1_1_3/B:0-1-3@2-1&5-1#3-1$2-1!1-0;1-0|ax/C:0+0+0/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "sh^ax-n+pau=x@3_1/A:1_1_3/B:0-1-3@2-1&5-1#3-1$2-1!1-0;1-0|ax/C:0+0+0/D:det_1/E:content+2@4+1&0+0#0+0/F:0_0/G:0_0/H:5=4@1=1|L-L%/I:0=0/J:5+4-1",
        "ax^n-pau+x=x@x_x/A:0_1_3/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+0/D:content_2/E:x+x@x+x&x+x#x+x/F:0_0/G:5_4/H:x=x@1=1|0/I:0=0/J:5+4-1"}},
      {"It's a beautiful day.",
       {"x^x-pau+ih=t@x_x/A:0_0_0/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:1+1+3/D:0_0/E:x+x@x+x&x+x#x+x/F:content_1/G:0_0/H:x=x@1=1|0/I:6=4/J:6+4-1",
        "x^pau-ih+t=s@1_3/A:0_0_0/B:1-1-3@1-1&1-6#1-3$1-3!0-2;0-2|ih/C:0+0+1/D:0_0/E:content+1@1+4&0+2#0+2/F:det_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "pau^ih-t+s=ax@2_2/A:0_0_0/B:1-1-3@1-1&1-6#1-3$1-3!0-2;0-2|ih/C:0+0+1/D:0_0/E:content+1@1+4&0+2#0+2/F:det_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "ih^t-s+ax=b@3_1/A:0_0_0/B:1-1-3@1-1&1-6#1-3$1-3!0-2;0-2|ih/C:0+0+1/D:0_0/E:content+1@1+4&0+2#0+2/F:det_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "t^s-ax+b=y@1_1/A:1_1_3/B:0-0-1@1-1&2-5#1-3$1-3!1-1;1-1|ax/C:1+1+3/D:content_1/E:det+1@2+3&1+2#1+1/F:content_3/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "s^ax-b+y=uw@1_3/A:0_0_1/B:1-1-3@1-3&3-4#1-2$1-2!2-3;2-3|uw/C:0+0+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "ax^b-y+uw=t@2_2/A:0_0_1/B:1-1-3@1-3&3-4#1-2$1-2!2-3;2-3|uw/C:0+0+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "b^y-uw+t=ax@3_1/A:0_0_1/B:1-1-3@1-3&3-4#1-2$1-2!2-3;2-3|uw/C:0+0+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "y^uw-t+ax=f@1_2/A:1_1_3/B:0-0-2@2-2&4-3#2-2$2-2!1-2;1-2|ax/C:0+0+3/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "uw^t-ax+f=ax@2_1/A:1_1_3/B:0-0-2@2-2&4-3#2-2$2-2!1-2;1-2|ax/C:0+0+3/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "t^ax-f+ax=l@1_3/A:0_0_2/B:0-0-3@3-1&5-2#2-2$2-2!2-1;2-1|ax/C:1+1+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "ax^f-ax+l=d@2_2/A:0_0_2/B:0-0-3@3-1&5-2#2-2$2-2!2-1;2-1|ax/C:1+1+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "f^ax-l+d=ey@3_1/A:0_0_2/B:0-0-3@3-1&5-2#2-2$2-2!2-1;2-1|ax/C:1+1+2/D:det_1/E:content+3@3+2&1+1#2+1/F:content_1/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "ax^l-d+ey=pau@1_2/A:0_0_3/B:1-1-2@1-1&6-1#2-1$2-1!3-0;3-0|ey/C:0+0+0/D:content_3/E:content+1@4+1&2+0#1+0/F:0_0/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "l^d-ey+pau=x@2_1/A:0_0_3/B:1-1-2@1-1&6-1#2-1$2-1!3-0;3-0|ey/C:0+0+0/D:content_3/E:content+1@4+1&2+0#1+0/F:0_0/G:0_0/H:6=4@1=1|L-L%/I:0=0/J:6+4-1",
        "d^ey-pau+x=x@x_x/A:1_1_2/B:x-x-x@x-x&x-x#x-x$x-x!x-x;x-x|x/C:0+0+0/D:content_1/E:x+x@x+x&x+x#x+x/F:0_0/G:6_4/H:x=x@1=1|0/I:0=0/J:6+4-1"}},
  };
  for (const LabelCase& c : cases) {
    // Names the sentence in every failure below, since "segment 3" alone would not say which of
    // the cases it belongs to.
    SCOPED_TRACE(c.text);
    std::vector<std::vector<std::string>> sentences = LabelsOfSentences(c.text);
    // Has to hold before sentences[0] is used. It also catches a text that the front end cuts in
    // two, which would spread the expected labels over two lists.
    ASSERT_EQ(sentences.size(), 1u);
    // The loop below uses one index for both lists, so their lengths must agree first. A phone too
    // many or too few stops the test here, instead of showing up as a mismatch in every label
    // after it.
    ASSERT_EQ(sentences[0].size(), c.labels.size());
    // EXPECT lets the loop go on, so a wrong count that runs through a whole word or phrase shows
    // in all the labels it touches. The segments are numbered from 0, which is the opening pause.
    for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(sentences[0][i], c.labels[i]) << "segment " << i;
  }
}

// Labels carry context from both sides and totals for the whole utterance, so a sentence that saw
// its neighbour would change throughout. Taken as one utterance, the two texts would count 3 + 4 =
// 7 syllables and 2 + 3 = 5 words in the last field, instead of "3+2-1" and "4+3-1".
TEST(HtsLabels, EverySentenceIsAnUtteranceOfItsOwn) {
  std::vector<std::vector<std::string>> apart = LabelsOfSentences("Hello world.");
  std::vector<std::vector<std::string>> second = LabelsOfSentences("Is it open?");
  // Puts the second sentence's list behind the first, which gives the shape that one call returns
  // for a text of two sentences.
  apart.insert(apart.end(), second.begin(), second.end());
  // Compares the number of sentences, the number of labels in each and every label. The closing
  // pause of the first sentence must still have x for what follows it, not the ih that starts the
  // second.
  EXPECT_EQ(LabelsOfSentences("Hello world. Is it open?"), apart);
}

// Punctuation alone is a sentence of pauses.
TEST(HtsLabels, TextWithoutWordsGivesNoSyllables) {
  // Neither text has a letter or a digit, so there is no word to build a syllable or a phone from.
  for (const char* text : {"...", "?!"}) {
    SCOPED_TRACE(text);
    std::vector<std::vector<std::string>> sentences = LabelsOfSentences(text);
    // The text must not vanish: one utterance is expected even though there is nothing in it to
    // pronounce.
    ASSERT_EQ(sentences.size(), 1u);
    // Without this check an empty list would pass, as the loop below would have nothing to look
    // at.
    ASSERT_FALSE(sentences[0].empty());
    // The "-" and "+" around the name matter. They match only the segment the label is for, while
    // a bare "pau" would also be found where a pause is just a neighbour, as in "x^pau-hh+ax=l".
    for (const std::string& label : sentences[0]) EXPECT_NE(label.find("-pau+"), std::string::npos) << label;
  }
}

// An utterance missing relations, which Flite's analysis may leave, has
// nothing to speak.
TEST(HtsLabels, AnUtteranceWithoutPhrasesOrSegmentsGivesNoLabels) {
  // A new utterance has no text and has been through no step of the analysis, so it holds no
  // relations at all. The Utterance takes over the raw pointer and frees it at the end of the
  // test, so there is no call to delete_utterance.
  Utterance bare(new_utterance());
  // The answer to a missing relation is an empty list, so a caller that goes through the labels
  // simply has nothing to do.
  EXPECT_TRUE(HtsLabels(bare.get()).empty());
}

}  // namespace
}  // namespace orvtts
