/*
 * Compiles a script's syntax tree into bytecode and puts it in an image. run emits the top-level
 * code first, then takes functions from pending_ in turn; compiling one may queue more, so the
 * loop ends when no new ones appear. Each body has its own FunctionState, reached through fn_,
 * with its code, registers, jump targets and open with and try levels. Those levels follow the
 * nesting of the source during compilation, and unwindTo uses them to close scopes when a jump
 * leaves early. Failure is a false or empty result, which callers pass up at once.
 */
#include "sxc/codegen.h"

#include <algorithm>

#include <cassert>
#include <string>
#include "mq/script/js_opcodes.h"
#include "sxc/codegen_internal.h"
#include "sxc/constants.h"

namespace sxc {

TreeDepth::TreeDepth(Gen* g, const Node* n) : g(g) {
  // Remembered so that temp, which is given no node, can still report a position when the
  // registers run out.
  g->at_ = n;
  ok = ++g->depth_ <= kMaxTreeDepth || g->error(n, "script nested too deeply");
}

static void addVar(Declarations* out, const std::u16string& name, bool init) {
  // vars keeps the first-seen order without duplicates, while a later initialiser still counts:
  // "var a, b, a = 1" gives vars a, b and initialised a.
  if (out->declared.insert(name).second) out->vars.push_back(name);
  if (init) out->initialised.insert(name);
}

// Walks statements only: nested function bodies declare their own names.
void collectDeclarations(const Node* n, Declarations* out) {
  if (!n) return;
  // A var belongs to the whole function however deep it stands, so every statement kind that can
  // hold other statements must be followed here. One left out would leave its variables
  // undeclared.
  switch (n->kind) {
    case NodeKind::Var:
      for (const Node* d : n->list) addVar(out, d->text, d->a != nullptr);
      break;
    case NodeKind::FunctionDecl:
      out->functions.push_back(n);
      break;
    case NodeKind::Block: case NodeKind::Case:
      for (const Node* s : n->list) collectDeclarations(s, out);
      break;
    case NodeKind::Switch:
      for (const Node* c : n->list) collectDeclarations(c, out);
      break;
    case NodeKind::If:
      collectDeclarations(n->b, out);
      collectDeclarations(n->c, out);
      break;
    case NodeKind::For: case NodeKind::ForIn:
      // The first part of a for may also be an expression, which falls to the default case and
      // declares nothing.
      collectDeclarations(n->a, out);
      collectDeclarations(n->d, out);
      break;
    case NodeKind::While: case NodeKind::With:
      collectDeclarations(n->b, out);
      break;
    case NodeKind::DoWhile: case NodeKind::Labelled:
      collectDeclarations(n->a, out);
      break;
    case NodeKind::Try:
      collectDeclarations(n->a, out);
      collectDeclarations(n->b, out);
      collectDeclarations(n->c, out);
      break;
    default:
      break;
  }
}

bool Gen::error(const Node* at, const std::string& message) {
  return fail(diag_, at ? at->line : 0, at ? at->column : 0, message);
}

Val Gen::temp() {
  int n;
  // A released register is used again before a new one is opened, which keeps highRegister, and so
  // the limit check, close to the number of temporaries live at once. Numbering starts above
  // register 0, which holds call results.
  if (!fn_->freeRegs.empty()) {
    n = *fn_->freeRegs.begin();
    fn_->freeRegs.erase(fn_->freeRegs.begin());
  } else if (uint32_t(fn_->highRegister) < kMaxRegisters) {
    n = ++fn_->highRegister;
  } else {
    error(at_, "expression needs too many temporaries");
    return Val{};
  }
  // Instructions address a register through a name like any variable: the prefix followed by the
  // number. The Val carries that name's index as its operand and the number for release.
  std::string digits = std::to_string(n);
  std::u16string text = std::u16string(kRegisterPrefix) + std::u16string(digits.begin(), digits.end());
  return Val{name(text), n};
}

void Gen::release(const Val& v) {
  // Operands that are plain names carry register 0 and are ignored here, so callers can release a
  // result without asking what it is.
  if (v.reg > 0 && v.reg <= fn_->highRegister) fn_->freeRegs.insert(v.reg);
}

void Gen::release(const Ref& r) {
  release(r.ref);
  release(r.holder);
}

Val Gen::own(Val v) {
  // A temporary already belongs to the caller. Anything else is copied, so that instructions which
  // overwrite their first operand do not change the script's variable, and later assignments to
  // that variable do not change the value held.
  if (!v || v.reg > 0) return v;
  Val t = temp();
  if (!t) return t;
  code().op2(OP_MOVE, t.op, v.op);
  return t;
}

void Gen::makeUndefined(const Val& t) {
  // Undefined is made by reading a member that the number 0 does not have; t is overwritten in
  // both steps.
  code().op2(OP_SETINT, t.op, 0);
  code().op2(OP_MEMBER, t.op, name(kNoSuchMember));
}

Val Gen::undefinedValue() {
  Val t = temp();
  if (t) makeUndefined(t);
  return t;
}

void Gen::line(int l) {
  // Statements that share a line cost one LINE. lastLine and the buffer's line must change
  // together: the first decides whether LINE is needed, the second is what labels compare their
  // jumps with.
  if (l > 0 && l != fn_->lastLine) {
    code().op1(OP_LINE, l);
    fn_->lastLine = l;
    code().setLine(l);
  }
}

// A loop head is reached again from the end of its body: it names its line.
void Gen::placeLoopHead(int label, int sourceLine) {
  // The result of place is of no use here, because the jumps back to this label are not emitted
  // yet. Forgetting lastLine makes line emit LINE even when the number has not changed.
  code().place(label);
  fn_->lastLine = -1;
  code().setLine(-1);
  line(sourceLine);
}

// Jumps from other lines (and backward jumps, not seen yet) may arrive here: then
// the next statement names its line again.
void Gen::place(int label) {
  if (!code().place(label)) {
    fn_->lastLine = -1;
    code().setLine(-1);
  }
}

bool bindsOwnName(const Node* fn) {
  // The name is bound only if nothing inside the function takes it: "function f(n) {...}" as an
  // expression binds f, but a parameter, var or inner function called f hides it.
  if (fn->kind != NodeKind::FunctionExpr || fn->text.empty()) return false;
  for (const auto& p : fn->params)
    if (p == fn->text) return false;
  Declarations decls;
  for (const Node* s : fn->list) collectDeclarations(s, &decls);
  if (decls.declared.count(fn->text)) return false;
  for (const Node* inner : decls.functions)
    if (inner->text == fn->text) return false;
  return true;
}

std::u16string Gen::queueFunction(const Node* n) {
  std::string s = std::to_string(++functionCounter_);
  std::u16string synthetic = std::u16string(kFunctionPrefix) + std::u16string(s.begin(), s.end());
  // The body is compiled later by run; only the name is needed now, to refer to the function.
  // fn_->visible goes along so that the body knows the names of the functions around it. It is
  // null for code at the top level, which function tests for.
  pending_.push_back({n, img_->name(synthetic), fn_->visible});
  return synthetic;
}

bool Gen::run(const Ast& ast, std::vector<uint8_t>* code) {
  FunctionState top;
  top.topLevel = true;
  fn_ = &top;
  if (!topLevel(ast.root)) return false;
  // Each register ever opened must be back in the free set by the end of the body. A path that
  // returns true without releasing its temporaries fails here.
  assert(top.freeRegs.size() == size_t(top.highRegister) && "a temporary was not released");
  if (top.code.size() > kMaxCodeBytes) return error(ast.root, "script too large");
  top.code.appendTo(code);
  for (size_t i = 0; i < pending_.size(); i++) {
    FunctionState state;
    fn_ = &state;
    // compile order is queue order, so f is taken out by value before function can add to the
    // list.
    PendingFunction f = pending_[i];   // the list grows while functions are compiled
    if (!function(f)) return false;
    assert(state.freeRegs.size() == size_t(state.highRegister) && "a temporary was not released");
    if (code->size() + state.code.size() > kMaxCodeBytes)
      return error(f.node, "script too large");
    // The function starts at the current end of the code, so its offset has to be taken before its
    // bytes are appended.
    img_->addFunction(f.nameIndex, uint32_t(code->size()));
    state.code.appendTo(code);
  }
  fn_ = nullptr;
  return true;
}

// Top-level code: a declared var that is never initialised is created undefined
// (unless it already holds a value from an earlier script), so that reading it is
// not an error; function declarations are linked by name before the run.
// The names a function declares for itself.
static NameSet ownNames(const Node* fn) {
  Declarations decls;
  for (const Node* s : fn->list) collectDeclarations(s, &decls);
  NameSet own(fn->params.begin(), fn->params.end());
  own.insert(decls.vars.begin(), decls.vars.end());
  for (const Node* inner : decls.functions) own.insert(inner->text);
  // Only an expression's name is visible inside as its own; a declaration's name belongs to the
  // scope around it.
  if (fn->kind == NodeKind::FunctionExpr && !fn->text.empty()) own.insert(fn->text);
  return own;
}

// Names that functions assign without declaring them: in JavaScript they are
// globals. A store into a name nobody holds creates a variable in the current frame
// here, so the top level creates these globals before anything runs.
static void collectImplicitGlobals(const Node* n, std::vector<NameSet>* frames,
                                   std::vector<std::u16string>* out, int depth) {
  if (!n || depth > kMaxTreeDepth) return;
  bool isFunction = n->kind == NodeKind::FunctionExpr || n->kind == NodeKind::FunctionDecl;
  if (isFunction) frames->push_back(ownNames(n));
  // An empty frames list means top-level code, whose assignments need no help. Otherwise the name
  // is looked for in each function around the assignment: in "function f() { function g() { x = 1;
  // } }" x is noted, but not when f has "var x". The list may hold duplicates, which addVar drops.
  if ((n->kind == NodeKind::Assign || n->kind == NodeKind::Update) && !frames->empty() &&
      n->a->kind == NodeKind::Name) {
    bool declared = false;
    for (const NameSet& f : *frames) declared = declared || f.count(n->a->text);
    if (!declared) out->push_back(n->a->text);
  }
  for (const Node* k : {n->a, n->b, n->c, n->d}) collectImplicitGlobals(k, frames, out, depth + 1);
  for (const Node* k : n->list) collectImplicitGlobals(k, frames, out, depth + 1);
  // Pops this function's names so that the functions after it do not see them as declared.
  if (isFunction) frames->pop_back();
}

bool Gen::topLevel(const Node* root) {
  compiling_ = nullptr;
  Declarations decls;
  collectDeclarations(root, &decls);
  // Top-level declarations are linked under their own names before the run.
  for (const Node* f : decls.functions) pending_.push_back({f, img_->name(f->text), nullptr});
  // Filled before the implicit globals join decls, so topDeclared_ holds only names that the
  // script declares itself.
  topDeclared_.insert(decls.vars.begin(), decls.vars.end());
  for (const Node* f : decls.functions) topDeclared_.insert(f->text);
  std::vector<NameSet> frames;
  std::vector<std::u16string> implicit;
  collectImplicitGlobals(root, &frames, &implicit, 0);
  for (const auto& v : implicit) addVar(&decls, v, false);
  NameSet functionNames;
  for (const Node* f : decls.functions) functionNames.insert(f->text);
  Val u;
  for (const auto& v : decls.vars) {
    // An initialised var gets its value when its statement runs, and a function's name is already
    // linked, so neither may be given undefined here.
    if (decls.initialised.count(v) || functionNames.count(v)) continue;
    // Made on first need and shared by the remaining names, so a script without such variables
    // pays nothing.
    if (!u && !(u = undefinedValue())) return false;
    int skip = code().newLabel();
    code().condJump(OP_JTRUE, name(v), skip);
    code().op2(OP_MOVE, name(v), u.op);
    place(skip);
  }
  release(u);
  if (!statements(root->list)) return false;
  // Calls leave their results in register 0, which the host reads as the script's
  // return value; a script that returns nothing must not hand one of them on.
  if (fn_->madeCall) {
    Val t = undefinedValue();
    if (!t) return false;
    code().op2(OP_MOVE, kReturnOperand, t.op);
    release(t);
  }
  for (int w = 0; w < fn_->withDepth; w++) code().op(OP_ENDWITH);
  code().op(OP_RET);
  return true;
}

// Notes a use of the arguments object (nested functions have their own).
bool Gen::checkNames(const Node* n, const NameSet& own, const NameSet& enclosing) {
  // Stops at nested functions, whose uses of arguments are their own. A parameter or local called
  // arguments is in own and does not count either.
  if (!n || n->kind == NodeKind::FunctionExpr || n->kind == NodeKind::FunctionDecl) return true;
  TreeDepth depth(this, n);
  if (!depth.ok) return false;
  if (n->kind == NodeKind::Name && !own.count(n->text) && n->text == u"arguments")
    usesArguments_ = true;
  for (const Node* k : {n->a, n->b, n->c, n->d})
    if (!checkNames(k, own, enclosing)) return false;
  for (const Node* k : n->list)
    if (!checkNames(k, own, enclosing)) return false;
  return true;
}

bool Gen::function(const PendingFunction& f) {
  const Node* n = f.node;
  // The start of a function has a fixed order: MARK, the arguments object, parameters, vars, the
  // function's own name, inner functions, then the body. Parameters must come before other locals
  // because each PARAM takes the next argument passed.
  compiling_ = n;
  Declarations decls;
  for (const Node* s : n->list) collectDeclarations(s, &decls);
  NameSet own = ownNames(n);
  // A named function expression at the top level sees itself under its name (for
  // recursion); inside a function it is made by namedFunctionValue instead.
  bool selfName = f.enclosing == nullptr && bindsOwnName(n);
  static const NameSet kNone;
  usesArguments_ = false;
  for (const Node* s : n->list)
    if (!checkNames(s, own, f.enclosing ? *f.enclosing : kNone)) return false;
  auto visible = std::make_shared<NameSet>(f.enclosing ? *f.enclosing : kNone);
  // The set is handed to the functions queued from this body, so it must be complete before any
  // functionValue or statement is compiled.
  visible->insert(own.begin(), own.end());
  fn_->visible = visible;
  // Clamped so that a large count cannot spill into the bits of the mark.
  uint32_t declared = std::min<uint32_t>(uint32_t(n->params.size()), kParameterCountMask);
  code().op1(OP_MARK, int32_t(kParameterCountMark | declared));
  line(n->line);
  // Before the padding below: the arguments object holds what the caller passed.
  if (usesArguments_) code().op1(OP_ARGS, name(u"arguments"));
  // Names that already exist in the frame. For "function f(a) { var a; }" the var finds a here and
  // is skipped, so a keeps the argument.
  std::set<std::u16string> locals(n->params.begin(), n->params.end());
  Val u;
  if (!decls.vars.empty() || !decls.functions.empty() || selfName) {
    if (!(u = undefinedValue())) return false;
  }
  // PARAM names the next argument the caller passed, or makes the name undefined
  // when none is left, so parameters need no padding.
  for (const auto& p : n->params) code().op1(OP_PARAM, name(p));
  // Locals live in the frame: PARAM names an extra argument or a new member, MOVE
  // gives it its start value.
  auto declareLocal = [&](const std::u16string& v, int32_t value) {
    code().op1(OP_PARAM, name(v));
    code().op2(OP_MOVE, name(v), value);
    locals.insert(v);
  };
  for (const auto& v : decls.vars)
    if (!locals.count(v)) declareLocal(v, u.op);
  // nameIndex is the name the function is linked under; the local gives the body access to it by
  // the name in the source.
  if (selfName) declareLocal(n->text, int32_t(f.nameIndex));
  // Inner functions are assigned before the body runs, so they can be called above their
  // declaration. Of two with the same name the later one wins, and one named like a parameter
  // replaces the argument.
  for (const Node* inner : decls.functions) {
    Val value = functionValue(inner);
    if (!value) return false;
    if (locals.count(inner->text)) code().op2(OP_MOVE, name(inner->text), value.op);
    else declareLocal(inner->text, value.op);
    release(value);
  }
  release(u);
  if (!statements(n->list)) return false;
  code().op(OP_RET);
  return true;
}

bool Gen::statements(const std::vector<Node*>& list) {
  for (const Node* s : list)
    if (!statement(s)) return false;
  return true;
}

bool Gen::loopBody(const Node* body, int breakLabel, int continueLabel) {
  JumpTarget t;
  // Takes the labels written directly before this loop, so that "continue outer" finds them, and
  // leaves none for loops inside the body. The with and try depths recorded are those outside the
  // body, to which a break or continue must return.
  t.labels = std::move(fn_->pendingLabels);
  fn_->pendingLabels.clear();
  t.breakLabel = breakLabel;
  t.continueLabel = continueLabel;
  t.withDepth = fn_->withDepth;
  t.tryDepth = fn_->tryDepth;
  t.implicitBreak = true;
  fn_->targets.push_back(std::move(t));
  bool ok = statement(body);
  fn_->targets.pop_back();
  return ok;
}

bool Gen::statement(const Node* n) {
  TreeDepth depth(this, n);
  if (!depth.ok) return false;
  // The kinds left out emit no code of their own, or, like while and do, name their line after the
  // loop label, so that each pass sets it again.
  if (n->kind != NodeKind::Block && n->kind != NodeKind::Empty &&
      n->kind != NodeKind::FunctionDecl && n->kind != NodeKind::Labelled &&
      n->kind != NodeKind::While && n->kind != NodeKind::DoWhile)
    line(n->line);
  // Labels wait only for the loop or switch they stand before, or for a further label; any other
  // statement drops them.
  if (n->kind != NodeKind::Labelled && n->kind != NodeKind::For && n->kind != NodeKind::ForIn &&
      n->kind != NodeKind::While && n->kind != NodeKind::DoWhile &&
      n->kind != NodeKind::Switch)
    fn_->pendingLabels.clear();
  CodeBuffer& c = code();
  switch (n->kind) {
    case NodeKind::ExprStmt: return effect(n->a);
    case NodeKind::Var: return varStatement(n);
    case NodeKind::Block: return statements(n->list);
    case NodeKind::Empty: case NodeKind::FunctionDecl: return true;
    case NodeKind::If: {
      int elseLabel = c.newLabel();
      // cond jumps to elseLabel when the test is false and falls through into the first branch
      // otherwise.
      if (!cond(n->a, elseLabel, false) || !statement(n->b)) return false;
      if (n->c) {
        int end = c.newLabel();
        c.jump(end);
        place(elseLabel);
        if (!statement(n->c)) return false;
        place(end);
      } else {
        place(elseLabel);
      }
      return true;
    }
    case NodeKind::ForIn: return forIn(n);
    case NodeKind::For: {
      // Set aside during the initialiser and the test, then given back just before loopBody takes
      // them.
      std::vector<std::u16string> labels = std::move(fn_->pendingLabels);
      fn_->pendingLabels.clear();
      if (n->a) {
        bool ok = n->a->kind == NodeKind::Var ? varStatement(n->a) : effect(n->a);
        if (!ok) return false;
      }
      int test = c.newLabel(), next = c.newLabel(), end = c.newLabel();
      placeLoopHead(test, n->line);
      if (n->b && !cond(n->b, end, false)) return false;
      fn_->pendingLabels = std::move(labels);
      if (!loopBody(n->d, end, next)) return false;
      // continue lands here, before the update, so "for (i = 0; i < 3; i++)" still advances i when
      // the body is cut short.
      place(next);
      if (n->c && !effect(n->c)) return false;
      c.jump(test);
      place(end);
      return true;
    }
    case NodeKind::While: {
      int test = c.newLabel(), end = c.newLabel();
      placeLoopHead(test, n->line);
      // With no update step, continue can go straight back to the test.
      if (!cond(n->a, end, false) || !loopBody(n->b, end, test)) return false;
      c.jump(test);
      place(end);
      return true;
    }
    case NodeKind::DoWhile: {
      int top = c.newLabel(), next = c.newLabel(), end = c.newLabel();
      placeLoopHead(top, n->line);
      if (!loopBody(n->a, end, next)) return false;
      // continue must still run the test, so it comes here and not to top. The test jumps back
      // when true and falls out of the loop when false.
      place(next);
      line(n->b->line);
      if (!cond(n->b, top, true)) return false;
      place(end);
      return true;
    }
    case NodeKind::Continue: case NodeKind::Break: return jumpTo(n);
    case NodeKind::Return: return returnStatement(n);
    case NodeKind::With: return withStatement(n);
    case NodeKind::Switch: return switchStatement(n);
    case NodeKind::Labelled: return labelled(n);
    case NodeKind::Throw: {
      Val v = expr(n->a);
      if (!v) return false;
      c.op1(OP_THROW, v.op);
      release(v);
      return true;
    }
    case NodeKind::Try: return tryStatement(n);
    default:
      return error(n, "statement cannot be compiled");
  }
}

// for (k in o): KEYS makes the array of o's keys, which the loop walks by index.
bool Gen::forIn(const Node* n) {
  CodeBuffer& c = code();
  std::vector<std::u16string> labels = std::move(fn_->pendingLabels);
  fn_->pendingLabels.clear();
  // KEYS replaces its operand with the array of keys, so it needs a copy; on the variable itself
  // it would destroy the script's object.
  Val keys = own(expr(n->b));
  Val i = temp(), count = temp();
  if (!keys || !i || !count) return false;
  c.op1(OP_KEYS, keys.op);
  c.op2(OP_SETINT, i.op, 0);
  // The length is read once, before the loop. With two keys, i takes 0 and 1, and at 2 the test 2
  // > 2 ends the loop.
  c.op2(OP_MOVE, count.op, keys.op);
  c.op2(OP_GETMEMBER, count.op, name(u"length"));
  int test = c.newLabel(), next = c.newLabel(), end = c.newLabel();
  placeLoopHead(test, n->line);
  Val more = temp();
  if (!more) return false;
  // GT leaves its result in its first operand, so count is copied first. The same temporary then
  // receives the key, and it is free again before the body is compiled.
  c.op2(OP_MOVE, more.op, count.op);
  c.op2(OP_GT, more.op, i.op);
  c.condJump(OP_JFALSE, more.op, end);
  c.op2(OP_MOVE, more.op, keys.op);
  c.op2(OP_GETELEM, more.op, i.op);
  const Node* target = n->a->kind == NodeKind::Var ? nullptr : n->a;
  if (!target) {
    c.op2(OP_MOVE, name(n->a->list[0]->text), more.op);
  } else if (target->kind == NodeKind::Name) {
    c.op2(OP_MOVE, name(target->text), more.op);
  } else {
    // The target is evaluated anew on each pass, as in "for (a[n++] in o)", and STORE writes
    // through the reference.
    Ref r = refChain(target);
    if (!r.ref) return false;
    c.op2(OP_STORE, r.ref.op, more.op);
    release(r);
  }
  release(more);
  fn_->pendingLabels = std::move(labels);
  if (!loopBody(n->d, end, next)) return false;
  place(next);
  c.op1(OP_INC, i.op);
  c.jump(test);
  place(end);
  release(count);
  release(i);
  release(keys);
  return true;
}

// body runs with a handler at label handler; a normal end closes it.
bool Gen::guarded(const Node* body, int handler) {
  code().jumpOp(OP_TRY, handler);
  // A level without a finally body still has to be recorded, so that a jump out of body emits its
  // ENDTRY.
  openTry(nullptr);
  bool ok = statement(body);
  closeTry();
  code().op(OP_ENDTRY);
  return ok;
}

void Gen::openTry(const Node* finallyBody) {
  // The with depth at entry tells unwindTo which with scopes were opened inside this try.
  // tryLevels and tryDepth must move together.
  fn_->tryLevels.push_back(TryLevel{finallyBody, fn_->withDepth});
  fn_->tryDepth++;
}

void Gen::closeTry() {
  fn_->tryLevels.pop_back();
  fn_->tryDepth--;
}

// A break, continue or return leaving try blocks: each handler is closed and its finally
// body runs, innermost first, with the with scopes, handlers and jump targets it sees
// when it runs normally; then the with scopes down to withDepth close.
bool Gen::unwindTo(int tryDepth, int withDepth) {
  FunctionState& f = *fn_;
  // Only the compiler's view is changed while the exit path is emitted. The statements after the
  // break or return still stand inside these blocks, so everything is put back at the end.
  const int savedTry = f.tryDepth, savedWith = f.withDepth;
  const std::vector<TryLevel> savedLevels = f.tryLevels;
  const std::vector<JumpTarget> savedTargets = f.targets;
  bool ok = true;
  while (ok && f.tryDepth > tryDepth) {
    TryLevel level = f.tryLevels.back();
    for (; f.withDepth > level.withDepth; f.withDepth--) code().op(OP_ENDWITH);
    code().op(OP_ENDTRY);
    // Closed before the finally body is compiled. Otherwise a return inside that body would unwind
    // through the same level and compile it again without end.
    closeTry();
    if (!level.finallyBody) continue;
    while (!f.targets.empty() && f.targets.back().tryDepth > f.tryDepth) f.targets.pop_back();
    ok = statement(level.finallyBody);
  }
  for (; f.withDepth > withDepth; f.withDepth--) code().op(OP_ENDWITH);
  f.tryDepth = savedTry;
  f.withDepth = savedWith;
  f.tryLevels = savedLevels;
  f.targets = savedTargets;
  return ok;
}

// try { A } catch (e) { B } finally { C }: A runs under a handler that catches into e
// and runs B; the whole of that runs under one that runs C and throws again.
bool Gen::tryStatement(const Node* n) {
  CodeBuffer& c = code();
  int end = c.newLabel();
  auto tryCatch = [&]() {
    int handler = c.newLabel(), done = c.newLabel();
    // guarded has closed the level of A by the time B is compiled, so a jump out of B does not
    // close that handler a second time.
    if (!guarded(n->a, handler)) return false;
    c.jump(done);
    place(handler);
    c.op1(OP_CATCH, name(n->b->text));
    if (!statement(n->b)) return false;
    place(done);
    return true;
  };
  if (!n->c) {
    if (!tryCatch()) return false;
    place(end);
    return true;
  }
  int handler = c.newLabel();
  // The finally body is emitted once for the normal end and once in the handler, besides a copy
  // for each jump that unwindTo takes out of the block.
  c.jumpOp(OP_TRY, handler);
  openTry(n->c);
  bool ok = n->b ? tryCatch() : statement(n->a);
  closeTry();
  if (!ok) return false;
  // The handler closes before the finally body, so an exception thrown in that body goes outwards
  // and does not run it again.
  c.op(OP_ENDTRY);
  if (!statement(n->c)) return false;
  c.jump(end);
  place(handler);
  // Holds the exception while the finally body runs; the register stays taken until the THROW, so
  // that body cannot be given it.
  Val saved = temp();
  if (!saved) return false;
  c.op1(OP_CATCH, saved.op);
  if (!statement(n->c)) return false;
  c.op1(OP_THROW, saved.op);
  release(saved);
  place(end);
  return true;
}

bool Gen::varStatement(const Node* n) {
  for (const Node* d : n->list) {
    // Without an initialiser nothing is stored: after "var x = 1; var x;" x is still 1.
    if (!d->a) continue;
    line(d->line);
    // Calls leave their result in the return register, so it is moved straight into the variable
    // without a temporary in between.
    if (d->a->kind == NodeKind::Call || d->a->kind == NodeKind::New) {
      bool ok = d->a->kind == NodeKind::Call ? call(d->a, nullptr) : newCall(d->a, nullptr);
      if (!ok) return false;
      code().op2(OP_MOVE, name(d->text), kReturnOperand);
      continue;
    }
    Val v = expr(d->a);
    if (!v) return false;
    code().op2(OP_MOVE, name(d->text), v.op);
    release(v);
  }
  return true;
}

bool Gen::jumpTo(const Node* n) {
  bool isBreak = n->kind == NodeKind::Break;
  // Searches from the innermost target outwards. A plain continue passes over a switch, which has
  // no continue label, and a plain break passes over a labelled block, which has implicitBreak
  // unset.
  for (size_t i = fn_->targets.size(); i-- > 0;) {
    const JumpTarget& t = fn_->targets[i];
    bool match;
    if (n->text.empty()) {
      match = isBreak ? t.implicitBreak : t.continueLabel >= 0;
    } else {
      match = false;
      for (const auto& l : t.labels) match = match || l == n->text;
      if (match && !isBreak && t.continueLabel < 0)
        return error(n, "continue names a label that is not on a loop");
    }
    if (!match) continue;
    // Read before unwindTo, which rewrites fn_->targets while t still refers into it.
    int label = isBreak ? t.breakLabel : t.continueLabel;
    if (!unwindTo(t.tryDepth, t.withDepth)) return false;
    code().jump(label);
    return true;
  }
  if (!n->text.empty())
    return error(n, "undefined label '" + std::string(n->text.begin(), n->text.end()) + "'");
  return error(n, isBreak ? "break outside a loop or switch" : "continue outside a loop");
}

bool Gen::returnStatement(const Node* n) {
  if (n->a) {
    Val v = expr(n->a);
    if (!v) return false;
    code().op2(OP_MOVE, kReturnOperand, v.op);
    release(v);
  } else if (fn_->topLevel) {
    // The host reads register 0 after the script, so a bare return at the top level has to store
    // undefined over an earlier call's result.
    Val t = undefinedValue();
    if (!t) return false;
    code().op2(OP_MOVE, kReturnOperand, t.op);
    release(t);
  }
  bool runsFinally = false;
  for (const TryLevel& level : fn_->tryLevels) runsFinally = runsFinally || level.finallyBody;
  // With no finally body to run, nothing can disturb register 0 before RET, so the value can stay
  // there.
  if (!runsFinally) {
    for (int w = 0; w < fn_->withDepth; w++) code().op(OP_ENDWITH);
    code().op(OP_RET);
    return true;
  }
  // The finally bodies make calls, which leave their results in register 0.
  Val kept = temp();
  if (!kept) return false;
  // kept is released only after unwindTo, so the finally bodies cannot be given its register.
  code().op2(OP_MOVE, kept.op, kReturnOperand);
  if (!unwindTo(0, 0)) return false;
  code().op2(OP_MOVE, kReturnOperand, kept.op);
  release(kept);
  code().op(OP_RET);
  return true;
}

bool Gen::withStatement(const Node* n) {
  Ref object;
  const Node* o = n->a;
  if (o->kind == NodeKind::Member || o->kind == NodeKind::Index) {
    object = refChain(o);   // the real object, so that member stores reach it
  } else if (o->kind == NodeKind::Name && o->text != u"undefined") {
    object.ref = Val{name(o->text), 0};
  } else if (o->kind == NodeKind::This && !fn_->topLevel) {
    object.ref = Val{name(u"this"), 0};
  } else {
    object.ref = own(expr(o));
  }
  if (!object.ref) return false;
  code().op1(OP_WITH, object.ref.op);
  // Counts open with scopes at compile time, so that a jump or return inside the body knows how
  // many ENDWITH to emit. The object's registers stay held until the body is done.
  fn_->withDepth++;
  bool ok = statement(n->b);
  fn_->withDepth--;
  release(object);
  if (!ok) return false;
  code().op(OP_ENDWITH);
  return true;
}

bool Gen::switchStatement(const Node* n) {
  CodeBuffer& c = code();
  // The value is copied and held to the end, so a case expression that assigns to the variable
  // does not change what the later cases are compared with.
  Val d = own(expr(n->a));
  if (!d) return false;
  int end = c.newLabel();
  int defaultLabel = end;
  std::vector<int> labels;
  for (const Node* k : n->list) {
    labels.push_back(c.newLabel());
    if (!k->a) {
      // default is only noted here; its jump follows all the tests. In "switch (2) { default: A;
      // case 2: B }" the test for 2 still comes first and B runs. Without a default the jump goes
      // to end.
      defaultLabel = labels.back();
      continue;
    }
    Val v = expr(k->a);
    Val t = temp();
    if (!v || !t) return false;
    // STRICTEQ overwrites its first operand, so each test works on a fresh copy of d.
    c.op2(OP_MOVE, t.op, d.op);
    c.op2(OP_STRICTEQ, t.op, v.op);
    c.condJump(OP_JTRUE, t.op, labels.back());
    release(t);
    release(v);
  }
  c.jump(defaultLabel);
  JumpTarget target;
  target.labels = std::move(fn_->pendingLabels);
  fn_->pendingLabels.clear();
  target.breakLabel = end;
  target.withDepth = fn_->withDepth;
  target.tryDepth = fn_->tryDepth;
  target.implicitBreak = true;
  fn_->targets.push_back(std::move(target));
  // The bodies follow each other in source order with no jump between them, which gives the
  // fall-through from one case to the next.
  for (size_t i = 0; i < n->list.size(); i++) {
    place(labels[i]);
    if (!statements(n->list[i]->list)) return false;
  }
  fn_->targets.pop_back();
  place(end);
  release(d);
  return true;
}

bool Gen::labelled(const Node* n) {
  // Labels pile up, so in "a: b: for (...)" both names reach the loop.
  fn_->pendingLabels.push_back(n->text);
  NodeKind k = n->a->kind;
  if (k == NodeKind::For || k == NodeKind::ForIn || k == NodeKind::While || k == NodeKind::DoWhile ||
      k == NodeKind::Switch || k == NodeKind::Labelled)
    return statement(n->a);
  // Any other statement gets a target that only "break label" can reach: implicitBreak stays
  // unset, and with no continue label jumpTo refuses a continue that names it.
  JumpTarget t;
  t.labels = std::move(fn_->pendingLabels);
  fn_->pendingLabels.clear();
  t.breakLabel = code().newLabel();
  t.withDepth = fn_->withDepth;
  t.tryDepth = fn_->tryDepth;
  int end = t.breakLabel;
  fn_->targets.push_back(std::move(t));
  bool ok = statement(n->a);
  fn_->targets.pop_back();
  place(end);
  return ok;
}

bool generateImage(const Ast& ast, std::vector<uint8_t>* image, Diagnostic* diag) {
  ImageBuilder img;
  Gen gen(&img, diag);
  std::vector<uint8_t> code;
  // On failure image is left as it was; it is written only once all the code exists, since the
  // builder gathers names and function offsets along the way.
  if (!gen.run(ast, &code)) return false;
  *image = img.write(code);
  return true;
}

}  // namespace sxc
