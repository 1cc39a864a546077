/*
 * Turns the code generator's output into the instruction array the machine runs. The build copies
 * the constants, collects the labels, rewrites the instructions one for one, fuses sequences,
 * redirects jumps that leave the program and appends two closing instructions. An index into the
 * code keeps its meaning throughout, because instructions are changed or marked but not inserted
 * or removed. The order of the steps matters: a GOTO needs the finished label table, and fusing
 * needs the parameter counts already written into the FRAMEs. Afterwards the lookups find function
 * entries and names by index.
 */
#include "script/program.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"
#include "script/compiler.h"
#include "script/script_containers.h"

namespace {
bool isLoad(uint8_t op) { return op == OP_LOADL || op == OP_LOADG || op == OP_LOADA; }
bool isStore(uint8_t op) { return op == OP_STOREL || op == OP_STOREG || op == OP_STOREA; }

Program::ArrayMethod arrayMethodNamed(const std::string& name) {
    if (name == "push") return Program::ArrayMethod::Push;
    if (name == "pop") return Program::ArrayMethod::Pop;
    if (name == "length") return Program::ArrayMethod::Length;
    return Program::ArrayMethod::None;
}
}  // namespace

Program::~Program() {
    // Gives back the one reference that SCString::make handed to the program; a text some script
    // value still holds lives on.
    for (SCString* text : strings) text->release();
}

std::unique_ptr<Program> Program::build(const CodeGenerator& output, const std::vector<std::string>& names) {
    // Checked before anything is allocated, so a refused script leaves no half-built program
    // behind.
    for (const std::u16string& text : output.strings)
        if (text.size() > kMaxStringLength) throw CompileException(u"A string constant is too long.");
    auto program = std::make_unique<Program>();
    Program& p = *program;
    const std::vector<INSTR>& code = output.code;

    p.strings.reserve(output.strings.size());
    for (const std::u16string& text : output.strings) p.strings.push_back(SCString::make(text));
    p.numbers = output.numbers;
    p.names = names;
    p.wideNames.reserve(names.size());
    // wideNames and objectNames run parallel to names: the same index serves all three.
    for (const std::string& name : names) p.wideNames.push_back(toWide(name));
    p.objectNames.reserve(names.size());
    for (const std::string& name : names) p.objectNames.push_back(name == "Object");
    p.arrayClass = findBuiltinClass("Array");

    // A GOTO jumps to the last LABEL of its id: one table of them, so building stays linear in
    // the jumps and labels of a large script.
    std::unordered_map<int32_t, int32_t> gotoTargets;
    for (size_t i = 0; i < code.size(); ++i) {
        // Both kinds go into the label list for findFunction, but only a LABEL can be the target
        // of a GOTO. Assigning into the map lets a repeated id overwrite the earlier position.
        if (code[i].opcode == OP_LABEL || code[i].opcode == OP_ENTRY)
            p.labels.push_back(Label{static_cast<int32_t>(i), code[i].b, code[i].opcode == OP_ENTRY});
        if (code[i].opcode == OP_LABEL) gotoTargets[code[i].b] = static_cast<int32_t>(i);
    }

    p.code.reserve(code.size());
    for (const INSTR& in : code) {
        // Operands pass through unchanged unless a case below replaces them; c starts at 0 and
        // gets its meaning from the opcode.
        Instr out{in.opcode, in.opcode, in.a, in.b, 0};
        switch (in.opcode) {
        case OP_GOTO: {
            if (const auto target = gotoTargets.find(in.b); target != gotoTargets.end()) {
                out.op = OP_JUMP_RESOLVED;
                out.b = target->second;
            } else {
                // A GOTO whose label does not exist keeps its slot as a NOP, so later indexes do
                // not shift.
                out.op = OP_NOP;
            }
            break;
        }
        case OP_PUSHS:
            // stringConstant() indexes without a check, so a bad index must not survive the build.
            // Pushing the int 0 instead still leaves one value on the stack.
            if (in.b < 0 || in.b >= static_cast<int32_t>(p.strings.size())) out = Instr{OP_PUSHI, OP_PUSHI, 0, 0, 0};
            break;
        case OP_PUSHD:
            if (in.b < 0 || in.b >= static_cast<int32_t>(p.numbers.size())) out = Instr{OP_PUSHI, OP_PUSHI, 0, 0, 0};
            break;
        case OP_CCALL:
        case OP_NEW:
            // The site keeps an index rather than a pointer, because the cache vector may move
            // while it grows. The third site to need a cache gets c = 2.
            out.c = static_cast<int32_t>(p.caches.size());
            p.caches.emplace_back();
            // Needs p.names filled already. A name index outside the table reads as "?", which
            // gives ArrayMethod::None.
            if (in.opcode == OP_CCALL) p.caches.back().arrayMethod = arrayMethodNamed(p.name(in.b));
            break;
        case OP_CALL:
            if (in.a == 0) {
                out.c = static_cast<int32_t>(p.caches.size());
                p.caches.emplace_back();
            }
            break;
        case OP_INC:
        case OP_DEC: out.c = in.mode; break;
        default:
            // Internal opcodes are numbered after the compiler's own, so a stray high opcode in
            // the input would otherwise run as one of them.
            if (in.opcode > OP_SETSP) out.op = OP_NOP;
            break;
        }
        p.code.push_back(out);
    }
    // A FRAME's a is the number of its function's parameters (the machine pads missing ones).
    for (const auto& [frame, parameters] : output.frameParameters) {
        const size_t index = static_cast<size_t>(frame);
        // Has to come before fuse(), which copies this count into the ENTRY in front of the FRAME.
        if (frame >= 0 && index < p.code.size() && p.code[index].op == OP_FRAME) p.code[index].a = parameters;
    }
    // Runs while the array holds just the program's own instructions, so no sequence can reach
    // into the two closing ones appended below.
    p.fuse();
    p.count = static_cast<int32_t>(p.code.size());
    // A jump outside the program goes to one of the two instructions after it: past its end to
    // the end, before its start to the error the machine reports for it.
    for (Instr& in : p.code) {
        const bool jump = in.op == OP_JUMP_RESOLVED || in.op == OP_FUSED_JUMP_SETSP || in.base == OP_JUMP ||
                          in.base == OP_LAND || in.base == OP_LOR || in.base == OP_BEQ0 || in.base == OP_BNE;
        if (!jump) continue;
        // With 10 instructions, a target of -3 becomes 11 (OP_BAD_JUMP) and 25 becomes 10
        // (OP_PROGRAM_END); a target of exactly 10 is already right.
        if (in.b < 0) in.b = p.count + 1;
        else if (in.b > p.count) in.b = p.count;
    }
    // The order of these two is fixed by the targets above: the end at index count, the bad jump
    // at count + 1.
    p.code.push_back(Instr{OP_PROGRAM_END, OP_PROGRAM_END, 0, 0, 0});
    p.code.push_back(Instr{OP_BAD_JUMP, OP_BAD_JUMP, 0, 0, 0});
    return program;
}

// Marks only the first instruction of a sequence, in op; base and the instructions after it stay
// as they were, so a jump into the middle of a sequence still finds ordinary code. Sequences may
// overlap: in LOADL, PUSHI, ADD, STOREL, POP both the load and the store get a mark.
void Program::fuse() {
    const size_t count = code.size();
    // Taken again from op because the build has replaced some opcodes since; the patterns below
    // match on base.
    for (Instr& in : code) in.base = in.op;
    // A jump to a LABEL goes to the instruction after it (a LABEL does nothing).
    auto skipLabels = [&](int32_t target) {
        // Passes a whole run of LABELs: with LABELs at 5 and 6, a jump to 5 goes to 7. It may stop
        // at count, when the program ends in LABELs.
        while (target >= 0 && static_cast<size_t>(target) < count && code[static_cast<size_t>(target)].op == OP_LABEL)
            ++target;
        return target;
    };
    for (Instr& in : code) {
        switch (in.op) {
        case OP_JUMP_RESOLVED:
        case OP_LAND:
        case OP_LOR:
        case OP_BEQ0:
        case OP_BNE: in.b = skipLabels(in.b); break;
        default: break;
        }
    }
    // Past the end it answers -1, which equals no opcode, so the patterns can look ahead without
    // bounds checks. Operands are read only after the opcode at that index has matched.
    auto opAt = [&](size_t i) -> int { return i < count ? code[i].base : -1; };
    // An ENTRY followed by its FRAME is marked with the FRAME's parameter count plus one, so a
    // call can do both at once (and tell from the ENTRY alone whether it may).
    for (size_t i = 0; i < count; ++i)
        if (code[i].op == OP_ENTRY) code[i].c = opAt(i + 1) == OP_FRAME ? std::max(code[i + 1].a, 0) + 1 : 0;
    for (size_t i = 0; i < count; ++i) {
        Instr& in = code[i];
        // Longer patterns are tried before their own beginnings: load, PUSHI, ADD would otherwise
        // claim the load of the five-instruction add-and-store.
        if (isLoad(in.base) && opAt(i + 1) == OP_PUSHI && opAt(i + 2) == OP_REL && opAt(i + 3) == OP_BEQ0 &&
            code[i + 2].b >= OP_BLT && code[i + 2].b <= OP_BGT) {
            in.op = OP_FUSED_TEST_CONST;
            // Relies on the relations having the same order in both opcode ranges: OP_BLT + 2
            // gives OP_FUSED_TEST_LOCAL_LT + 2, the EQ form.
            if (in.base == OP_LOADL) in.op = static_cast<uint8_t>(OP_FUSED_TEST_LOCAL_LT + (code[i + 2].b - OP_BLT));
            if (in.base == OP_LOADA) in.op = static_cast<uint8_t>(OP_FUSED_TEST_ARG_LT + (code[i + 2].b - OP_BLT));
        } else if (isLoad(in.base) && opAt(i + 1) == OP_PUSHI && opAt(i + 2) == OP_ADD && opAt(i + 4) == OP_POP &&
                   opAt(i + 3) == in.base - (OP_LOADA - OP_STOREA) && code[i + 3].b == in.b) {
            in.op = in.base == OP_LOADL ? OP_FUSED_ADD_LOCAL : OP_FUSED_ADD_CONST;
        } else if (in.base == OP_LOADL && opAt(i + 1) == OP_ARRAYD && code[i + 1].b == 1 && opAt(i + 2) == OP_LOADL) {
            in.op = OP_FUSED_LOAD_ELEMENT_LOCAL;
        } else if (isLoad(in.base) && opAt(i + 1) == OP_PUSHI && (opAt(i + 2) == OP_ADD || opAt(i + 2) == OP_SUB)) {
            const bool add = opAt(i + 2) == OP_ADD;
            if (in.base == OP_LOADL)
                in.op = add ? OP_FUSED_LOCAL_PLUS_CONST : OP_FUSED_LOCAL_MINUS_CONST;
            else if (in.base == OP_LOADA)
                in.op = add ? OP_FUSED_ARG_PLUS_CONST : OP_FUSED_ARG_MINUS_CONST;
            else
                in.op = OP_FUSED_LOAD_ARITH_CONST;
        } else if (isStore(in.base) && opAt(i + 1) == OP_POP) {
            in.op = OP_FUSED_STORE_POP;
        } else if (in.base == OP_PUSHI && in.b >= 0 && opAt(i + 1) == OP_CALL && (code[i + 1].a == 2 || code[i + 1].a == 3) &&
                   code[i + 1].b >= 0) {
            in.op = OP_FUSED_PUSHI_CALL;
        } else if ((in.base == OP_LOADL || in.base == OP_LOADA) && opAt(i + 1) == OP_RET) {
            // Jump targets have skipped their LABELs by now, so a SETSP behind a LABEL is found
            // too. base is tested because the target may lie earlier and have been visited
            // already.
            in.op = in.base == OP_LOADL ? OP_FUSED_LOCAL_RET : OP_FUSED_ARG_RET;
        } else if ((in.op == OP_JUMP_RESOLVED || in.op == OP_JUMP) && in.b >= 0 && static_cast<size_t>(in.b) < count &&
                   code[static_cast<size_t>(in.b)].base == OP_SETSP) {
            in.op = OP_FUSED_JUMP_SETSP;
            // The height the SETSP sets, next to the jump: a loop's back jump reads no other
            // instruction when the stack has that height already.
            in.c = code[static_cast<size_t>(in.b)].b;
        }
    }
}

bool Program::isEntry(int32_t index) const {
    // count leaves out the two closing instructions. Testing op is enough, since an ENTRY never
    // takes a fused form.
    return index >= 0 && index < count && code[static_cast<size_t>(index)].op == OP_ENTRY;
}

int32_t Program::findFunction(std::u16string_view functionName) const {
    // An entry's id is the index of its name in the string constants. The list is in code order,
    // so the first of several functions with one name wins.
    for (const Label& label : labels) {
        if (!label.entry || label.id < 0 || label.id >= static_cast<int32_t>(strings.size())) continue;
        if (strings[static_cast<size_t>(label.id)]->view() == functionName) return label.index;
    }
    return -1;
}

const std::string& Program::name(int32_t index) const {
    // Static, so the returned reference stays valid for an index outside the table as well.
    static const std::string unknown = "?";
    if (index < 0 || index >= static_cast<int32_t>(names.size())) return unknown;
    return names[static_cast<size_t>(index)];
}

const std::u16string& Program::wideName(int32_t index) const {
    static const std::u16string unknown = u"?";
    if (index < 0 || index >= static_cast<int32_t>(wideNames.size())) return unknown;
    return wideNames[static_cast<size_t>(index)];
}
