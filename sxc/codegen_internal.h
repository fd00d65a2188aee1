// The code generator's state, shared by its statement and expression halves.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "mq/script/js_opcodes.h"
#include "sxc/ast.h"
#include "sxc/code_buffer.h"
#include "sxc/diagnostic.h"
#include "sxc/image_writer.h"

namespace sxc {

// Names that a function would see in the enclosing functions if scopes were
// captured; on this machine it cannot, so using one is a compile error.
using NameSet = std::set<std::u16string>;

constexpr int32_t kReturnOperand = INT32_MIN;   // raw register 0: call results

// An operand: a name index or a raw register. reg > 0 marks a temporary that the
// holder must release. op 0 means generation failed (a diagnostic is set).
struct Val {
  int32_t op = 0;
  int reg = 0;
  explicit operator bool() const { return op != 0; }
};

// A register holding a reference to a member or element, plus the temporary that
// holds the base value when the base was not a variable.
struct Ref {
  Val ref;
  Val holder;
};

struct JumpTarget {
  std::vector<std::u16string> labels;
  int breakLabel = -1;
  int continueLabel = -1;     // -1: not a loop
  int withDepth = 0;
  int tryDepth = 0;
  bool implicitBreak = false; // loops and switch take an unlabelled break
};

// An open try handler: the finally body a jump or return out of it runs first (null for
// try/catch), and the with depth where the try began.
struct TryLevel {
  const Node* finallyBody = nullptr;
  int withDepth = 0;
};

struct FunctionState {
  CodeBuffer code;
  bool topLevel = false;
  std::set<int> freeRegs;     // released registers, reused lowest first
  int highRegister = 0;       // registers 1..highRegister exist (0 is the return value)
  int lastLine = -1;
  int withDepth = 0;
  int tryDepth = 0;           // try blocks open here: a jump out closes them (ENDTRY)
  std::vector<TryLevel> tryLevels;            // one per open try, innermost last
  std::shared_ptr<const NameSet> visible;     // enclosing names plus this function's
  bool madeCall = false;
  std::vector<JumpTarget> targets;
  std::vector<std::u16string> pendingLabels;
};

struct PendingFunction {
  const Node* node;
  uint32_t nameIndex;
  std::shared_ptr<const NameSet> enclosing;   // null at the top level
};

// Names declared in a function body (or the top level), not counting nested bodies.
struct Declarations {
  std::vector<std::u16string> vars;          // in order of appearance, unique
  std::set<std::u16string> declared;         // the same, for look-up
  std::set<std::u16string> initialised;      // vars with an initialiser somewhere
  std::vector<const Node*> functions;        // function declarations
};
void collectDeclarations(const Node* n, Declarations* out);
// A named function expression whose body sees its own name (no parameter, variable or
// inner function of that name hides it).
bool bindsOwnName(const Node* fn);

class Gen {
 public:
  Gen(ImageBuilder* img, Diagnostic* diag) : img_(img), diag_(diag) {}
  bool run(const Ast& ast, std::vector<uint8_t>* code);

  // statements (codegen.cpp)
  bool topLevel(const Node* root);
  bool function(const PendingFunction& f);
  bool checkNames(const Node* n, const NameSet& own, const NameSet& enclosing);
  bool statement(const Node* n);
  bool statements(const std::vector<Node*>& list);
  bool loopBody(const Node* body, int breakLabel, int continueLabel);
  bool jumpTo(const Node* n);
  bool returnStatement(const Node* n);
  bool withStatement(const Node* n);
  bool tryStatement(const Node* n);
  bool forIn(const Node* n);
  bool guarded(const Node* body, int handler);
  void openTry(const Node* finallyBody);
  void closeTry();
  bool unwindTo(int tryDepth, int withDepth);
  bool switchStatement(const Node* n);
  bool labelled(const Node* n);
  bool varStatement(const Node* n);

  // expressions (codegen_expr.cpp)
  Val expr(const Node* n);
  bool effect(const Node* n);
  bool cond(const Node* n, int label, bool jumpIfTrue);
  bool call(const Node* n, Val* out, uint8_t opcode = OP_CALL);
  bool computedMethodCall(const Node* n, Val* out);
  bool newCall(const Node* n, Val* out);
  Val assign(const Node* n, bool want);
  Val update(const Node* n, bool want);
  Val unary(const Node* n);
  Val binary(const Node* n);
  Val logical(const Node* n);
  Val conditional(const Node* n);
  Val memberRead(const Node* n);
  Val indexRead(const Node* n);
  Val arrayLiteral(const Node* n);
  Val objectLiteral(const Node* n);
  Val functionValue(const Node* n);
  Val deleteName(const std::u16string& text);
  Val textWithNul(const std::u16string& text);
  Ref refChain(const Node* n);
  Ref refBase(const Node* n);
  bool arguments(const std::vector<Node*>& args, std::vector<Val>* vals);
  bool emitCall(int32_t object, const std::u16string& method, const std::vector<Val>& args,
                uint8_t opcode = OP_CALL);

  // helpers
  Val temp();
  Val regexLiteral(const Node* n);
  void release(const Val& v);
  void release(const Ref& r);
  Val own(Val v);                       // a temporary holding v's value
  Val undefinedValue();
  void makeUndefined(const Val& t);
  int32_t name(const std::u16string& text) { return int32_t(img_->name(text)); }
  uint32_t pool(const std::u16string& text) { return img_->pool(text); }
  std::u16string queueFunction(const Node* n);
  void line(int l);
  void place(int label);
  void placeLoopHead(int label, int sourceLine);
  bool error(const Node* at, const std::string& message);
  CodeBuffer& code() { return fn_->code; }

  ImageBuilder* img_;
  Diagnostic* diag_;
  FunctionState* fn_ = nullptr;
  std::vector<PendingFunction> pending_;
  int functionCounter_ = 0;
  std::vector<std::unique_ptr<Node>> madeNodes_;   // syntax the generator adds itself
  Node* makeNode(NodeKind kind, const Node* at);
  Val namedFunctionValue(const Node* n);
  Val caughtFunctionValue(const Node* n, const std::vector<std::u16string>& caught);
  const Node* compiling_ = nullptr;           // the function whose body is being compiled
  std::set<const Node*> caughtWrappers_;      // functions made by caughtFunctionValue
  NameSet topDeclared_;          // the top level's vars and function declarations
  bool usesArguments_ = false;   // the function being compiled reads 'arguments' 
  int depth_ = 0;
  const Node* at_ = nullptr;   // the node being compiled, for diagnostics without one
};

// Depth guard for the recursive walk over a tree that outside text shaped.
struct TreeDepth {
  TreeDepth(Gen* g, const Node* n);
  ~TreeDepth() { g->depth_--; }
  bool ok;
  Gen* g;
};

}  // namespace sxc
