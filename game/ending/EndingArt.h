#pragma once
// The finish object's pieces, made at run time: the numbered glass panel with its flag and chest
// stand, the snowy ridge the staircase stands on, the burst of a landing, and the finish template
// that adds all of this to the world's end line.
namespace vorlin {

class GameObject;
class Template;

const Template& EndingPanelTemplate();
const Template& EndingFXTemplate();
// Adds the staircase, its reference point and the ridge to a finish object.
void AddEndingParts(GameObject& finish);
// A finish template that builds `line` (the world's end line, may be null) and then the ending.
const Template& FinishTemplateOver(const Template* line);
// Whether a template is one made by FinishTemplateOver.
bool IsEndingFinishTemplate(const Template* tpl);

}  // namespace vorlin
