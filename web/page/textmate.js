// The editor's colours come from the same TextMate grammars the VS Code extension ships
// (editors/vscode/syntaxes), read by this small interpreter, so that the page and every
// other editor tell the same words apart. It knows as much of the format as those grammars
// use: match and begin/end rules, captures with names or nested patterns, includes of
// "#rule", "scope#rule", "scope", "$self" and "$base", and the \A anchor.
//
// Oniguruma and JavaScript read these expressions alike except for \A (the start of the
// file), which becomes "start of the string" on a rule that is only tried at the very
// start of the first line.

// The class each scope names, as editors/README.md lists them; the innermost scope of a
// character that has a class decides its colour.
const CLASS_OF_SCOPE = [
  ['keyword.other.header', 'header'],
  ['keyword.control.command', 'command'],
  ['constant.numeric.operand', 'operand'],
  ['constant.language.note', 'note'],
  ['constant.language.rest', 'rest'],
  ['invalid.illegal.undefined', 'undefined'],
  ['entity.name.label', 'labeldef'],
  ['punctuation.definition.label', 'labeldef'],
  ['variable.other.label', 'labelref'],
  ['variable.other.definition', 'textdef'],
  ['variable.other.text', 'textuse'],
  ['punctuation.definition.comment', 'comment'],
  ['comment', 'comment'],
  ['keyword.other.list-key', 'listkey'],
  ['string.unquoted.file-name', 'filename'],
  ['constant.numeric.byte', 'byte'],
  ['keyword.operator.assignment', 'operator'],
];

export const TOKEN_CLASSES = [...new Set(CLASS_OF_SCOPE.map(([, c]) => c))];

export function classOfScope(scope) {
  for (const [prefix, cls] of CLASS_OF_SCOPE) {
    if (scope === prefix || scope.startsWith(prefix + '.')) return cls;
  }
  return null;
}

function compileRegExp(source) {
  const firstOnly = source.includes('\\A');
  const js = source.replace(/\\A/g, '(?<![\\s\\S])');
  // d: the start and end of every group, for the captures; g: searched from a position.
  return { re: new RegExp(js, 'dg'), firstOnly };
}

// Compiles the grammars (parsed JSON, any order) into a set from which a grammar is taken
// by its scope name. Rules are compiled once, includes resolved lazily: the grammars refer
// to each other both ways.
export function compileGrammars(grammarJsons) {
  const byScope = new Map(grammarJsons.map((g) => [g.scopeName, g]));
  const compiled = new Map(); // raw rule object -> compiled rule

  function resolveInclude(ref, grammar, base) {
    if (ref === '$self') return { patterns: grammar.patterns, grammar };
    if (ref === '$base') return { patterns: base.patterns, grammar: base };
    const hash = ref.indexOf('#');
    const target = hash === 0 ? grammar : byScope.get(hash < 0 ? ref : ref.slice(0, hash));
    if (!target) throw new Error(`grammar ${ref} not found`);
    if (hash < 0) return { patterns: target.patterns, grammar: target };
    const rule = target.repository && target.repository[ref.slice(hash + 1)];
    if (!rule) throw new Error(`rule ${ref} not found`);
    return { rule, grammar: target };
  }

  // A list of raw patterns, flattened through includes, as compiled match/begin rules.
  function flatten(patterns, grammar, base, seen = new Set()) {
    const out = [];
    for (const raw of patterns || []) {
      if (raw.include) {
        const found = resolveInclude(raw.include, grammar, base);
        if (found.rule) {
          if (seen.has(found.rule)) continue;
          seen.add(found.rule);
          out.push(...flatten([found.rule], found.grammar, base, seen));
        } else {
          out.push(...flatten(found.patterns, found.grammar, base, seen));
        }
      } else if (raw.match || raw.begin) {
        out.push(compile(raw, grammar, base));
      } else if (raw.patterns) {
        out.push(...flatten(raw.patterns, grammar, base, seen));
      }
    }
    return out;
  }

  function compileCaptures(captures, grammar, base) {
    if (!captures) return null;
    const list = [];
    for (const [index, c] of Object.entries(captures)) {
      const entry = { index: Number(index), name: c.name || null, patterns: null };
      if (c.patterns) {
        let cached = null;
        Object.defineProperty(entry, 'patterns', {
          get: () => (cached ??= flatten(c.patterns, grammar, base)),
        });
      }
      list.push(entry);
    }
    return list.sort((a, b) => a.index - b.index);
  }

  function compile(raw, grammar, base) {
    const key = compiled.get(raw);
    const found = key && key.get(base);
    if (found) return found;
    const rule = { name: raw.name || null };
    if (raw.match) {
      Object.assign(rule, compileRegExp(raw.match));
      rule.captures = compileCaptures(raw.captures, grammar, base);
    } else {
      Object.assign(rule, compileRegExp(raw.begin));
      rule.begin = true;
      rule.contentName = raw.contentName || null;
      rule.captures = compileCaptures(raw.beginCaptures || raw.captures, grammar, base);
      rule.end = new RegExp(raw.end, 'dg');
      rule.endCaptures = compileCaptures(raw.endCaptures || raw.captures, grammar, base);
      let cached = null;
      Object.defineProperty(rule, 'patterns', {
        get: () => (cached ??= flatten(raw.patterns, grammar, base)),
      });
    }
    if (!compiled.has(raw)) compiled.set(raw, new Map());
    compiled.get(raw).set(base, rule);
    return rule;
  }

  const roots = new Map();
  return {
    grammar(scopeName) {
      if (!roots.has(scopeName)) {
        const g = byScope.get(scopeName);
        if (!g) throw new Error(`grammar ${scopeName} not found`);
        let cached = null;
        roots.set(scopeName, {
          scopeName,
          get patterns() {
            return (cached ??= flatten(g.patterns, g, g));
          },
        });
      }
      return roots.get(scopeName);
    },
  };
}

// Scopes laid on the characters [start, end) of a line: spans nest, innermost last.
function addCaptureSpans(match, captures, text, firstLine, spans, scopes) {
  if (!captures) return;
  for (const c of captures) {
    const at = match.indices[c.index];
    if (!at || at[0] === at[1]) continue;
    const inner = c.name ? [...scopes, c.name] : scopes;
    if (c.name) spans.push({ start: at[0], end: at[1], scopes: inner });
    if (c.patterns) {
      // Retokenized as a line that ends where the capture ends, as VS Code does.
      const sub = text.slice(0, at[1]);
      scan(sub, at[0], [{ patterns: c.patterns, scopes: inner }], firstLine && at[0] === 0, spans);
    }
  }
}

function firstMatch(rules, text, pos, firstLine) {
  let best = null;
  for (const rule of rules) {
    if (rule.firstOnly && !(firstLine && pos === 0)) continue;
    rule.re.lastIndex = pos;
    const m = rule.re.exec(text);
    if (m && (!best || m.index < best.m.index)) {
      best = { rule, m };
      if (m.index === pos) break;
    }
  }
  return best;
}

// Tokenizes text from pos with the context stack (each entry {rule?, patterns, scopes});
// returns the stack at the end of the line. Entries are never changed in place: a state
// stays valid for every line the editor may tokenize again from it.
function scan(text, pos, stack, firstLine, spans) {
  stack = stack.slice();
  // Rules that match nothing could otherwise push and pop at one place for ever.
  for (let guard = 4 * text.length + 16; pos <= text.length && guard > 0; guard--) {
    const top = stack[stack.length - 1];
    let endMatch = null;
    if (top.rule) {
      top.rule.end.lastIndex = pos;
      endMatch = top.rule.end.exec(text);
    }
    const found = firstMatch(top.patterns, text, pos, firstLine);
    if (endMatch && (!found || endMatch.index <= found.m.index)) {
      const to = endMatch.index + endMatch[0].length;
      addCaptureSpans(endMatch, top.rule.endCaptures, text, firstLine, spans, top.outerScopes);
      if (top.rule.name) spans.push({ start: top.start, end: to, scopes: top.outerScopes.concat(top.rule.name) });
      stack.pop();
      pos = to;
      continue;
    }
    if (!found) break;
    const { rule, m } = found;
    const to = m.index + m[0].length;
    const scopes = rule.name ? [...top.scopes, rule.name] : top.scopes;
    if (rule.begin) {
      addCaptureSpans(m, rule.captures, text, firstLine, spans, scopes);
      const inner = rule.contentName ? [...scopes, rule.contentName] : scopes;
      stack.push({ rule, patterns: rule.patterns, scopes: inner, outerScopes: top.scopes, start: m.index });
      pos = to;
      continue;
    }
    if (rule.name) spans.push({ start: m.index, end: to, scopes });
    addCaptureSpans(m, rule.captures, text, firstLine, spans, scopes);
    // An empty match would be found again at the same place.
    pos = to === m.index ? to + 1 : to;
  }
  // A begin rule still open at the end of the line colours what it covered, and goes on
  // from the start of the next line.
  return stack.map((e) => {
    if (!e.rule) return e;
    if (e.rule.name) spans.push({ start: e.start, end: text.length, scopes: e.outerScopes.concat(e.rule.name) });
    return { ...e, start: 0 };
  });
}

// The state before the first line of a file in grammar.
export function startState(grammar) {
  return { stack: [{ patterns: grammar.patterns, scopes: [grammar.scopeName] }], firstLine: true };
}

// One line: its tokens [{start, end, cls}] (only classed runs, in order, not overlapping)
// and the state for the next line.
export function tokenizeLine(grammar, line, state) {
  const spans = [];
  const stack = scan(line, 0, state.stack, state.firstLine, spans);
  const cls = new Array(line.length).fill(null);
  const depth = new Array(line.length).fill(-1);
  for (const span of spans) {
    // The innermost scope that has a class wins, and a deeper span over a shallower one.
    let c = null;
    let d = -1;
    for (let i = span.scopes.length - 1; i >= 0; i--) {
      c = classOfScope(span.scopes[i]);
      if (c) {
        d = i;
        break;
      }
    }
    if (!c) continue;
    for (let i = span.start; i < span.end && i < line.length; i++) {
      if (d >= depth[i]) {
        cls[i] = c;
        depth[i] = d;
      }
    }
  }
  const tokens = [];
  for (let i = 0; i < line.length; ) {
    let j = i + 1;
    while (j < line.length && cls[j] === cls[i]) j++;
    if (cls[i]) tokens.push({ start: i, end: j, cls: cls[i] });
    i = j;
  }
  return { tokens, state: { stack, firstLine: false } };
}
