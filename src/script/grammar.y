/* Grammar of the script language. The parser is generated from this file at build time; every
   rule builds the tree its comment names, in the order of the language's rule table. */
%require "3.8"
%define api.pure full
%define api.prefix {scriptyy}
%define parse.error simple
%param {Compiler* compiler}
/* The dangling else: an else belongs to the nearest if (shift). */
%expect 1

%code requires {
#include "script/ast.h"
class Compiler;
}

%code {
#include "script/compiler.h"
#include "script/parser_glue.h"

#define MK(type, left, right) compiler->makeAST((type), (left), (right))
/* Lists are built as ListBuild values (head and last cell); HEAD takes the tree out of one. */
#define LIST(item) compiler->append(ListBuild{nullptr, nullptr}, (item))
#define APPEND(list, item) compiler->append((list), (item))
#define CHAIN(node) ListBuild{(node), nullptr}
#define HEAD(list) ((list).head)
#define DECL(name, type, value) MK(NODE_DECLARATOR, MK(NODE_NAME_TYPE, (name), (type)), (value))
}

%union {
    AST* node;
    ListBuild list;
    int op;
}

%token T_INCLUDE 258 T_IMPORT 259 T_CLASS 261 T_FUNCTION 262 T_VAR 264 T_IF 266 T_ELSE 267
%token T_RETURN 268 T_WITH 270 T_FOR 271 T_WHILE 272 T_DO 273 T_SWITCH 274 T_CASE 275
%token T_DEFAULT 276 T_BREAK 277 T_CONTINUE 278 T_THROW 279 T_TRY 280 T_CATCH 281
%token T_FINALLY 282 T_INSTANCEOF 283 T_TYPEOF 284 T_IS 285 T_PRIVATE 287 T_PROTECTED 288
%token T_PUBLIC 289 T_VIRTUAL 290 T_ABSTRACT 291 T_INTERFACE 292 T_IN 293 T_DELETE 294
%token T_THIS 295 T_NEW 296 T_IDENT 305
%token <node> T_IDENTIFIER 299 T_INT 300 T_NUMBER 301 T_BOOL 302 T_STRING 303 T_NULL 306
%token <op> T_RELOP 307 T_ADDOP 308 T_MULOP 309 T_ASSIGNOP 310 T_BITAND 311 T_BITOR 312
%token <op> T_ANDAND 313 T_OROR 314 T_BITXOR 315 T_SHR 316 T_SHL 317
%token T_VOID 318 T_TYPE_319 319 T_TYPE_320 320 T_TYPE_321 321 T_TYPE_322 322 T_TYPE_323 323
%token T_TYPE_325 325 T_DEC 329 T_INC 330

%type <node> element function_def params block var_statement return_type statement for_part
%type <node> for_cond switch_statement case_clause expr primary
%type <list> args declarators object_entries statements cases expr_list reference

/* Lowest first. */
%right '=' T_ASSIGNOP
%right '?' ':'
%left T_ANDAND T_OROR
%left T_RELOP
%left T_BITAND T_BITOR T_BITXOR
%left T_SHL T_SHR
%left T_ADDOP
%left T_MULOP
%right '!' T_TYPEOF PREFIX
%left T_IS
%left T_INC T_DEC '.' '[' '('

%%

program
    : %empty
    | elements
    ;

elements
    : element                       { compiler->addTopLevel($1); }
    | elements element              { compiler->addTopLevel($2); }
    ;

element
    : function_def                  { $$ = $1; }
    | T_CLASS T_IDENTIFIER '{' element '}'
                                    { $$ = MK(NODE_CLASS, $2, $4); }
    | statement                     { $$ = $1; }
    ;

function_def
    : T_FUNCTION T_IDENTIFIER params block
                                    { $$ = compiler->defineFunction($2, $3, $4); }
    | T_FUNCTION T_IDENTIFIER params ':' return_type block
                                    { $$ = compiler->defineFunction($2, $3, $6); }
    ;

args
    : %empty                        { $$ = ListBuild{nullptr, nullptr}; }
    | expr                          { $$ = LIST($1); }
    | args ',' expr                 { $$ = APPEND($1, $3); }
    ;

params
    : '(' ')'                       { $$ = nullptr; }
    | '(' declarators ')'           { $$ = HEAD($2); }
    ;

block
    : '{' statements '}'            { $$ = MK(NODE_BLOCK, HEAD($2), nullptr); }
    | '{' '}'                       { $$ = MK(NODE_BLOCK, nullptr, nullptr); }
    ;

var_statement
    : T_VAR declarators ';'         { $$ = MK(NODE_VAR, HEAD($2), nullptr); }
    ;

declarators
    : T_IDENTIFIER                  { $$ = LIST(DECL($1, nullptr, nullptr)); }
    | T_IDENTIFIER '=' expr         { $$ = LIST(DECL($1, nullptr, $3)); }
    | T_IDENTIFIER ':' T_IDENTIFIER { $$ = LIST(DECL($1, $3, nullptr)); }
    | T_IDENTIFIER ':' T_IDENTIFIER '=' expr
                                    { $$ = LIST(DECL($1, $3, $5)); }
    | declarators ',' T_IDENTIFIER  { $$ = APPEND($1, DECL($3, nullptr, nullptr)); }
    | declarators ',' T_IDENTIFIER '=' expr
                                    { $$ = APPEND($1, DECL($3, nullptr, $5)); }
    | declarators ',' T_IDENTIFIER ':' T_IDENTIFIER
                                    { $$ = APPEND($1, DECL($3, $5, nullptr)); }
    | declarators ',' T_IDENTIFIER ':' T_IDENTIFIER '=' expr
                                    { $$ = APPEND($1, DECL($3, $5, $7)); }
    ;

object_entries
    : T_IDENTIFIER ':' expr         { $$ = LIST(DECL($1, nullptr, $3)); }
    | object_entries ',' T_IDENTIFIER ':' expr
                                    { $$ = APPEND($1, DECL($3, nullptr, $5)); }
    ;

/* Only "void" has a spelling; the other type tokens are never produced by the lexer. */
return_type
    : T_VOID                        { $$ = nullptr; }
    | T_TYPE_319                    { $$ = nullptr; }
    | T_TYPE_320                    { $$ = nullptr; }
    | T_TYPE_321                    { $$ = nullptr; }
    | T_TYPE_322                    { $$ = nullptr; }
    | T_TYPE_323                    { $$ = nullptr; }
    | T_TYPE_325                    { $$ = nullptr; }
    ;

statements
    : statement                     { $$ = LIST($1); }
    | statements statement          { $$ = APPEND($1, $2); }
    ;

statement
    : expr ';'                      { $$ = $1; }
    | switch_statement              { $$ = $1; }
    | var_statement                 { $$ = $1; }
    | block                         { $$ = $1; }
    | ';'                           { $$ = nullptr; }
    | T_RETURN expr ';'             { $$ = MK(NODE_RETURN, $2, nullptr); }
    | T_RETURN ';'                  { $$ = MK(NODE_RETURN, nullptr, nullptr); }
    | T_WHILE '(' expr ')' statement
                                    { $$ = MK(NODE_WHILE, $3, $5); }
    | T_BREAK ';'                   { $$ = MK(NODE_BREAK, nullptr, nullptr); }
    | T_CONTINUE ';'                { $$ = MK(NODE_CONTINUE, nullptr, nullptr); }
    | T_IF '(' expr ')' statement   { $$ = MK(NODE_IF, $3, HEAD(APPEND(LIST($5), nullptr))); }
    | T_IF '(' expr ')' statement T_ELSE statement
                                    { $$ = MK(NODE_IF, $3, HEAD(APPEND(LIST($5), $7))); }
    | T_FOR '(' for_part ';' for_cond ';' for_part ')' statement
                                    { $$ = MK(NODE_FOR, HEAD(APPEND(APPEND(LIST($3), $5), $7)), $9); }
    ;

for_part
    : %empty                        { $$ = nullptr; }
    | T_VAR declarators             { $$ = MK(NODE_VAR, HEAD($2), nullptr); }
    | expr                          { $$ = $1; }
    ;

for_cond
    : %empty                        { $$ = nullptr; }
    | expr                          { $$ = $1; }
    ;

switch_statement
    : T_SWITCH '(' expr ')' '{' cases '}'
                                    { $$ = MK(NODE_SWITCH, $3, HEAD($6)); }
    ;

cases
    : case_clause                   { $$ = LIST($1); }
    | cases case_clause             { $$ = APPEND($1, $2); }
    ;

case_clause
    : T_CASE T_INT ':' statements   { $$ = MK(NODE_CASE, $2, HEAD($4)); }
    | T_CASE T_STRING ':' statements
                                    { $$ = MK(NODE_CASE, $2, HEAD($4)); }
    | T_DEFAULT ':' statements      { $$ = MK(NODE_DEFAULT, HEAD($3), nullptr); }
    ;

expr
    : primary                       { $$ = $1; }
    | T_NEW T_IDENTIFIER '(' args ')'
                                    { $$ = MK(NODE_NEW, $2, HEAD($4)); }
    | T_INC reference               { $$ = MK(NODE_INC, nullptr, HEAD($2)); }
    | T_DEC reference               { $$ = MK(NODE_DEC, nullptr, HEAD($2)); }
    | reference T_INC               { $$ = MK(NODE_INC, HEAD($1), nullptr); }
    | reference T_DEC               { $$ = MK(NODE_DEC, HEAD($1), nullptr); }
    | T_ADDOP expr %prec PREFIX     { $$ = MK($1, $2, nullptr); }
    | reference '=' expr            { $$ = MK(NODE_ASSIGN, HEAD($1), $3); }
    | reference T_ASSIGNOP expr     { $$ = MK(NODE_ASSIGN, HEAD($1), MK($2, compiler->copy(HEAD($1)), $3)); }
    | expr T_ADDOP expr             { $$ = MK($2, $1, $3); }
    | expr T_MULOP expr             { $$ = MK($2, $1, $3); }
    | expr T_RELOP expr             { $$ = MK($2, $1, $3); }
    | expr T_BITAND expr            { $$ = MK($2, $1, $3); }
    | expr T_BITOR expr             { $$ = MK($2, $1, $3); }
    | expr T_BITXOR expr            { $$ = MK($2, $1, $3); }
    | expr T_ANDAND expr            { $$ = MK($2, $1, $3); }
    | expr T_OROR expr              { $$ = MK($2, $1, $3); }
    | expr T_SHR expr               { $$ = MK($2, $1, $3); }
    | expr T_SHL expr               { $$ = MK($2, $1, $3); }
    | T_TYPEOF expr                 { $$ = MK(NODE_TYPEOF, $2, nullptr); }
    | '!' expr                      { $$ = MK(NODE_NOT, $2, nullptr); }
    | expr T_IS T_IDENTIFIER        { $$ = MK(NODE_IS, $1, $3); }
    | expr '?' expr ':' expr        { $$ = MK(NODE_CONDITIONAL, $1, MK(NODE_PAIR, $3, $5)); }
    ;

expr_list
    : expr                          { $$ = LIST($1); }
    | expr_list ',' expr            { $$ = APPEND($1, $3); }
    ;

primary
    : '(' expr ')'                  { $$ = $2; }
    | '[' expr_list ']'             { $$ = HEAD($2); }
    | '{' object_entries '}'        { $$ = HEAD($2); }
    | T_INT                         { $$ = $1; }
    | T_NUMBER                      { $$ = $1; }
    | T_STRING                      { $$ = $1; }
    | T_BOOL                        { $$ = $1; }
    | T_NULL                        { $$ = $1; }
    | T_STRING '.' T_IDENTIFIER '(' args ')'
                                    { $$ = MK(NODE_METHOD_CALL, HEAD(APPEND(CHAIN(MK(NODE_REF, $1, nullptr)), $3)), HEAD($5)); }
    | T_IDENTIFIER '(' args ')'     { $$ = MK(NODE_CALL, $1, HEAD($3)); }
    | reference                     { $$ = HEAD($1); }
    | reference '.' T_IDENTIFIER '(' args ')'
                                    { $$ = MK(NODE_METHOD_CALL, HEAD(APPEND($1, $3)), HEAD($5)); }
    ;

reference
    : T_IDENTIFIER                  { $$ = CHAIN(MK(NODE_REF, $1, nullptr)); }
    | reference '[' expr ']'        { $$ = APPEND($1, MK(NODE_INDEX, $3, nullptr)); }
    | reference '.' T_IDENTIFIER    { $$ = APPEND($1, $3); }
    ;

%%
