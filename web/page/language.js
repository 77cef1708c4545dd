// The editor's language modes: one per kind of text file, from the VS Code grammars.
import { StreamLanguage, syntaxHighlighting, HighlightStyle } from '@codemirror/language';
import { Tag } from '@lezer/highlight';
import { compileGrammars, startState, tokenizeLine, TOKEN_CLASSES } from './textmate.js';
import common from '../../editors/vscode/syntaxes/veltrano-common.tmLanguage.json';
import music from '../../editors/vscode/syntaxes/veltrano-music.tmLanguage.json';
import se from '../../editors/vscode/syntaxes/veltrano-se.tmLanguage.json';
import nul from '../../editors/vscode/syntaxes/veltrano-null.tmLanguage.json';
import moddef from '../../editors/vscode/syntaxes/veltrano-moddef.tmLanguage.json';
import list from '../../editors/vscode/syntaxes/veltrano-list.tmLanguage.json';

const grammars = compileGrammars([common, music, se, nul, moddef, list]);

// A tag of its own for each class, so that every class gets its CSS class "vt-<class>".
// The token names carry the prefix too: bare ones such as "header" are CodeMirror 5's names
// of its own tags.
const tagOfClass = Object.fromEntries(TOKEN_CLASSES.map((c) => [c, Tag.define()]));
const tokenTable = Object.fromEntries(TOKEN_CLASSES.map((c) => [`vt-${c}`, tagOfClass[c]]));

export const veltranoHighlighting = syntaxHighlighting(
  HighlightStyle.define(TOKEN_CLASSES.map((c) => ({ tag: tagOfClass[c], class: `vt-${c}` }))),
);

function streamLanguage(scopeName) {
  const grammar = grammars.grammar(scopeName);
  return StreamLanguage.define({
    name: scopeName,
    startState: () => ({ tm: startState(grammar), tokens: null }),
    copyState: (s) => ({ tm: s.tm, tokens: s.tokens }),
    blankLine(s) {
      s.tm = tokenizeLine(grammar, '', s.tm).state;
    },
    token(stream, s) {
      // The whole line at once: a TextMate rule sees the line, not the rest of a word.
      if (stream.sol() || !s.tokens) {
        const result = tokenizeLine(grammar, stream.string, s.tm);
        s.tm = result.state;
        s.tokens = result.tokens;
      }
      const here = stream.pos;
      const t = s.tokens.find((tok) => tok.end > here);
      if (!t) {
        stream.skipToEnd();
        return null;
      }
      if (t.start > here) {
        stream.pos = t.start;
        return null;
      }
      stream.pos = t.end;
      return `vt-${t.cls}`;
    },
    tokenTable,
  });
}

const languages = new Map();
function languageFor(scopeName) {
  if (!languages.has(scopeName)) languages.set(scopeName, streamLanguage(scopeName));
  return languages.get(scopeName);
}

// The kind of a text file as the editors tell it: by the first line of a track, else by
// the end of its name.
export function scopeOfFile(name, text) {
  const first = /^[ \t]*#(music|se|null)[ \t]*(?:\/\/|\r?\n|$)/.exec(text);
  if (first) return `source.veltrano.${first[1]}`;
  if (/_music\.txt$/i.test(name)) return 'source.veltrano.music';
  if (/_se\.txt$/i.test(name)) return 'source.veltrano.se';
  if (/_null\.txt$/i.test(name)) return 'source.veltrano.null';
  if (/_moddef\.txt$/i.test(name)) return 'source.veltrano.moddef';
  if (/_TrackList\.txt$/i.test(name)) return 'source.veltrano.list';
  return 'source.veltrano.music';
}

export function languageOfFile(name, text) {
  return languageFor(scopeOfFile(name, text));
}
